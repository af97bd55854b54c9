"""A local HTTP server for the launcher's download tests: serves one file on 127.0.0.1 in small
pieces with a pause after each, so a download lasts long enough to be watched, and with or
without a Content-Length header (without one the client learns no total size)."""

import http.server
import threading
import time


class DripServer:
    """Serves `body` at /Vorn.exe on a free port of 127.0.0.1 until stop() is called."""

    def __init__(self, body, piece_size=4096, pause_seconds=0.05, send_length=True, hold_after=None):
        self.body = body
        # After this many bytes the server sends nothing more and keeps the connection open,
        # so the client stays mid-download (for pictures of its progress).
        self.hold_after = hold_after
        self._stopping = threading.Event()
        self.piece_size = piece_size
        self.pause_seconds = pause_seconds
        self.send_length = send_length
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            # HTTP/1.0: without a Content-Length the end of the body is the end of the connection.
            protocol_version = "HTTP/1.0"

            def do_GET(self):
                server.requests.append(self.path)
                if self.path != "/Vorn.exe":
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Cache-Control", "no-store")
                if server.send_length:
                    self.send_header("Content-Length", str(len(server.body)))
                self.end_headers()
                for start in range(0, len(server.body), server.piece_size):
                    if server.hold_after is not None and start >= server.hold_after:
                        server._stopping.wait()
                        return
                    try:
                        self.wfile.write(server.body[start:start + server.piece_size])
                        self.wfile.flush()
                    except (BrokenPipeError, ConnectionResetError):
                        return
                    time.sleep(server.pause_seconds)

            def log_message(self, *arguments):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._server.daemon_threads = True
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._stopping.set()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()


def unused_port():
    """A port on 127.0.0.1 that nothing listens on: a connection to it is refused."""
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    """Serves FILE until interrupted, printing the port first (for tools/run-launcher.sh)."""
    import argparse
    import signal
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("file")
    parser.add_argument("--piece", type=int, default=4096, help="bytes sent at a time")
    parser.add_argument("--pause", type=float, default=0.05, help="seconds between pieces")
    parser.add_argument("--no-length", action="store_true", help="send no Content-Length")
    parser.add_argument("--hold-after", type=int, help="bytes after which to send nothing more")
    options = parser.parse_args()
    with open(options.file, "rb") as source:
        body = source.read()
    server = DripServer(body, options.piece, options.pause, not options.no_length, options.hold_after).start()
    print(server.port, flush=True)
    signal.sigwait({signal.SIGTERM, signal.SIGINT})
    server.stop()


if __name__ == "__main__":
    import signal as _signal
    _signal.pthread_sigmask(_signal.SIG_BLOCK, {_signal.SIGTERM, _signal.SIGINT})
    main()
