"""The launcher's Download and Install, against a server on 127.0.0.1 that this test starts
and stops, with a copy of the launcher built with that server's address and the digest of the
file it serves. One case per run (the argument):
  verified      a slow download with a known size: the progress window shows the percentage
                and byte counts the callbacks computed; the file is recorded and started on Yes,
                and the default folder the launcher created for nothing is removed
  no_size       no total size reported: the percentage stays blank while the bytes count up;
                the file still passes and is recorded
  tampered      the server's file differs from the configured digest: it is deleted, not
                recorded, and the download is reported as failed
  server_down   nothing listens at the address: the download is reported as failed
  unconfigured  a launcher built without a digest, as the product is by default: even the
                genuine file is deleted and the download reported as failed
  folder_cancel Cancel at the first question does nothing; Cancel in the folder dialog removes
                the default folder the launcher had just created"""

import re
import shutil
import sys

from drip_server import DripServer, unused_port
from launcher_harness import GUI_CLASS, STUB, WINDOW_TITLE, Harness, sha256_of, winpath

FOLDER_QUESTION = "Select the folder which Vorn should download to."
FAILED = "Vorn could not download. Please check your internet connection."
NO_FOLDER = "You did not select a folder so Vorn has not downloaded."
PROGRESS_TITLE = "Downloading Vorn. . ."
# Tries at the folder dialog, which Wine's tree does not always let the probe select in.
FOLDER_ATTEMPTS = 5
MAIN_TEXT = re.compile(r"(\d+) bytes out of (\d+) bytes")

case = sys.argv[1] if len(sys.argv) == 2 else ""
if case not in ("verified", "no_size", "tampered", "server_down", "unconfigured", "folder_cancel"):
    sys.exit(__doc__)

harness = Harness()
body = STUB.read_bytes()
served = body + b"tampered" if case == "tampered" else body
server = None
if case == "server_down":
    port = unused_port()
else:
    # About two seconds for the whole file, in pieces small enough for many progress calls.
    piece = max(4096, len(served) // 40)
    server = DripServer(served, piece_size=piece, pause_seconds=0.05, send_length=(case != "no_size")).start()
    port = server.port
website = f"http://127.0.0.1:{port}/"
launcher_exe = harness.build_launcher("launcher", f"http://127.0.0.1:{port}/Vorn.exe", website,
                                      "" if case == "unconfigured" else sha256_of(body))
default_folder = harness.wineprefix / "drive_c" / "Program Files" / "Vorn"
download_folder = harness.work / "download"
download_folder.mkdir()
target = download_folder / "Vorn.exe"
target_windows = winpath(target)
complete = (f"Download Complete!\\n\\nLaunch Vorn now?\\n\\nIf you have any issues, download Vorn again from "
            f"{website}")


def remove_default_folder():
    shutil.rmtree(default_folder, ignore_errors=True)


def start(values):
    harness.reset_registry(values)
    launcher = harness.start_launcher(launcher_exe)
    harness.expect(case, "window shown", True, harness.wait_window())
    harness.expect(case, "Download and Install pressed", 0, harness.click("Download and Install"))
    return launcher


def choose_folder(answer, follow_progress=True):
    """Answers the two questions with the download folder and the message that follows with
    `answer`; returns the progress samples, as (bar, sub-text, main text), and that message."""
    for attempt in range(FOLDER_ATTEMPTS):
        harness.expect(case, "folder question", FOLDER_QUESTION, harness.dialog("Vorn", "OK"))
        follower = harness.start_probe("progress", PROGRESS_TITLE, 30000) if follow_progress else None
        message, status = harness.dialog("Browse for Folder", "OK", winpath(download_folder), check=False)
        harness.expect(case, "folder dialog", FOLDER_QUESTION, message)
        if status != 3 or attempt + 1 == FOLDER_ATTEMPTS:
            break
        # The probe could not select the folder and cancelled the dialog: the launcher says no
        # folder was chosen, and the button is pressed again.
        if follower:
            follower.kill()
            follower.wait()
        harness.expect(case, "no folder message", NO_FOLDER, harness.dialog("Vorn", "OK"))
        harness.expect(case, "pressed again", 0, harness.click("Download and Install"))
    harness.expect(case, "folder chosen", 0, status)
    samples = []
    if follower:
        output = follower.communicate(timeout=120)[0].decode("utf-8", "replace").replace("\r", "")
        harness.expect(case, "progress window came", 0, follower.returncode)
        samples = [tuple(line[len("progress "):].split("|", 2)) for line in output.splitlines()
                   if line.startswith("progress ")]
    return samples, harness.dialog("Vorn", answer, seconds=60)


def counts(sample):
    match = MAIN_TEXT.fullmatch(sample[2])
    return (int(match.group(1)), int(match.group(2))) if match else None


def check_samples(samples, total_reported):
    harness.expect(case, "every main text counts bytes", [], [s for s in samples if counts(s) is None])
    midway = [s for s in samples if counts(s) and 0 < counts(s)[0] < len(body)]
    harness.expect(case, "seen while the bytes came in", True, len(midway) > 0)
    harness.expect(case, "total size shown", {total_reported},
                   {counts(s)[1] for s in midway} if midway else {total_reported})
    if total_reported:
        # A sample is read control by control, so one may straddle two updates; most do not.
        agreeing = [s for s in midway
                    if s[0] == str(100 * counts(s)[0] // total_reported) and s[1] == f"{100 * counts(s)[0] // total_reported}%"]
        harness.expect(case, "percentage agrees with the byte counts", True, len(agreeing) > 0)
    else:
        # 100 * n // 0 is blank: "%" alone, and the bar is never moved.
        harness.expect(case, "percentage blank", set(), {(s[0], s[1]) for s in midway} - {("0", "%")})


remove_default_folder()

if case == "verified":
    launcher = start({})
    samples, message = choose_folder("Yes")
    check_samples(samples, len(body))
    harness.expect(case, "completion message", complete, message)
    harness.expect(case, "exit code after Yes", 0, harness.wait_exit(launcher))
    harness.expect(case, "downloaded file is the served one", True, target.exists() and target.read_bytes() == body)
    lines = harness.wait_started(target)
    harness.expect(case, "downloaded copy started", 1, len(lines))
    harness.expect(case, "registry", {"filelocation": target_windows}, harness.registry())
    harness.expect(case, "default folder created for nothing is removed", False, default_folder.exists())

elif case == "no_size":
    old_place = harness.vorn_copy("old place").parent
    (old_place / "Vorn.exe").unlink()
    stale = winpath(old_place / "Vorn.exe")
    launcher = start({"filelocation": stale})
    samples, message = choose_folder("No")
    check_samples(samples, 0)
    harness.expect(case, "completion message", complete, message)
    harness.expect(case, "registry", {"filelocation": target_windows, "oldfilelocation1": stale}, harness.registry())
    harness.expect(case, "not started on No", [], harness.started(target))
    harness.expect(case, "no default folder made (filelocation named one)", False, default_folder.exists())
    harness.probe("close", GUI_CLASS, WINDOW_TITLE)
    harness.expect(case, "exit code after closing", 0, harness.wait_exit(launcher))

elif case in ("tampered", "server_down", "unconfigured"):
    stale = harness.missing_path("recorded")
    launcher = start({"filelocation": stale})
    # A refused connection may close the progress window before anyone sees it.
    _, message = choose_folder("OK", follow_progress=False)
    harness.expect(case, "failure message", FAILED, message)
    harness.expect(case, "no file left", False, target.exists())
    harness.expect(case, "registry unchanged", {"filelocation": stale}, harness.registry())
    harness.expect(case, "nothing started", [], harness.started(target))
    if server:
        harness.expect(case, "the file was fetched", ["/Vorn.exe"], server.requests)
    harness.expect(case, "still running", None, harness.wait_exit(launcher, 0.5))
    harness.probe("close", GUI_CLASS, WINDOW_TITLE)
    harness.expect(case, "exit code after closing", 0, harness.wait_exit(launcher))

else:  # folder_cancel
    launcher = start({})
    harness.expect(case, "folder question", FOLDER_QUESTION, harness.dialog("Vorn", "Cancel"))
    harness.expect(case, "no folder made on Cancel", False, default_folder.exists())
    harness.expect(case, "pressed again", 0, harness.click("Download and Install"))
    harness.expect(case, "folder question again", FOLDER_QUESTION, harness.dialog("Vorn", "OK"))
    # While the folder dialog is open, the default folder exists: the launcher made it.
    status, _ = harness.probe("wait", "#32770", "Browse for Folder", 20000)
    harness.expect(case, "folder dialog open", 0, status)
    harness.expect(case, "default folder made", True, default_folder.is_dir())
    harness.expect(case, "folder dialog cancelled", FOLDER_QUESTION, harness.dialog("Browse for Folder", "Cancel"))
    harness.expect(case, "message", NO_FOLDER, harness.dialog("Vorn", "OK"))
    harness.expect(case, "default folder removed", False, default_folder.exists())
    harness.expect(case, "nothing fetched", [], server.requests)
    harness.probe("close", GUI_CLASS, WINDOW_TITLE)
    harness.expect(case, "exit code after closing", 0, harness.wait_exit(launcher))

if server:
    server.stop()
remove_default_folder()
harness.finish()
