"""What the launcher tests share: the Wine environment of the x86_64 build, the launcher's
registry values, a private work folder, the stand-in for Vorn, the outside probe, launchers
built with test settings, and the collection of failed checks."""

import atexit
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIR = pathlib.Path(os.environ.get("QLS_WIN64_BUILD_DIR", SOURCE_DIR / "build" / "x86_64"))
PRODUCT = BUILD_DIR / "bin" / "VornLauncher.exe"
RUNTIME = BUILD_DIR / "bin" / "QuillstoneRuntime.exe"
PACKER = BUILD_DIR / "bin" / "qlspack.exe"
PROBE = BUILD_DIR / "tests" / "launcher" / "launcher_probe.exe"
STUB = BUILD_DIR / "tests" / "launcher" / "vorn_stub.exe"
SCRIPT = SOURCE_DIR / "launcher" / "launcher.qls"
VORN_KEY = r"HKCU\Software\Vorn"
GUI_CLASS = "QuillstoneGUI"
STATUS_CLASS = "Quillstone2"
WINDOW_TITLE = "Vorn"


def winpath(path):
    """The path as Wine shows it: C: for the prefix's own drive, Z: for the rest."""
    path = pathlib.Path(path).resolve()
    drive_c = pathlib.Path(os.environ["WINEPREFIX"], "drive_c").resolve() if "WINEPREFIX" in os.environ else None
    if drive_c and path.is_relative_to(drive_c):
        return "C:\\" + str(path.relative_to(drive_c)).replace("/", "\\")
    return "Z:" + str(path).replace("/", "\\")


class Harness:
    def __init__(self):
        for required in (PRODUCT, RUNTIME, PACKER, PROBE, STUB):
            if not required.is_file():
                sys.exit(f"missing {required}: build the x86_64 configuration (QLS_WIN64_BUILD_DIR) first")
        setup = subprocess.run(
            ["bash", "-c", 'source "$1/tools/wine-env.sh" && qls_wine_setup "$2" && env -0', "setup",
             str(SOURCE_DIR), str(BUILD_DIR)],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, check=False)
        if setup.returncode != 0:
            sys.exit("cannot set up Wine")
        self.env = dict(item.split("=", 1) for item in setup.stdout.decode().split("\0") if "=" in item)
        self.wine = self.env["QLS_WINE"]
        self.wineprefix = pathlib.Path(self.env["WINEPREFIX"])
        os.environ["WINEPREFIX"] = str(self.wineprefix)
        # On the prefix's own drive: the folder dialog reaches it without walking the host's
        # /tmp, which can hold more entries than the dialog's tree fills in good time.
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="qls-launcher.", dir=self.wineprefix / "drive_c"))
        self.failures = 0
        self.launchers = []
        # Whatever way the test ends, no launcher of it stays behind to be found by the next,
        # and its folder goes (exit functions run last registered first).
        atexit.register(shutil.rmtree, self.work, True)
        atexit.register(self.end_launchers)
        self.close_leftover_windows()

    # --- Checks ---

    def expect(self, row, what, expected, actual):
        if expected != actual:
            self.failures += 1
            print(f"FAIL [{row}] {what}\n  expected: {expected!r}\n  actual:   {actual!r}", flush=True)

    def end_launchers(self):
        for launcher in self.launchers:
            if launcher.poll() is None:
                launcher.kill()
                launcher.wait()

    def close_leftover_windows(self):
        """A launcher window from an earlier, interrupted run would be taken for this run's."""
        for _ in range(20):
            if self.probe("close", GUI_CLASS, WINDOW_TITLE)[0] != 0:
                return
            self.probe("gone", GUI_CLASS, WINDOW_TITLE, 2000)
        sys.exit("a launcher window from an earlier run does not close")

    def finish(self):
        self.end_launchers()
        self.reset_registry({})
        shutil.rmtree(self.work, ignore_errors=True)
        if self.failures:
            print(f"{self.failures} check(s) failed")
            sys.exit(1)
        print("all checks passed")
        sys.exit(0)

    # --- Wine ---

    def run(self, *arguments, timeout=60):
        result = subprocess.run([self.wine, *map(str, arguments)], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout, check=False)
        return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r", "")

    def probe(self, *arguments, timeout=60):
        return self.run(PROBE, *arguments, timeout=timeout)

    def probe_lines(self, *arguments):
        status, output = self.probe(*arguments)
        return status, output.splitlines()

    def start_probe(self, *arguments):
        """A probe that runs beside the test (watching a window while the launcher works)."""
        return subprocess.Popen([self.wine, str(PROBE), *map(str, arguments)], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    # --- Registry ---

    def reset_registry(self, values):
        """HKCU\\Software\\Vorn holds exactly `values` (name -> text) afterwards."""
        self.run("reg", "delete", VORN_KEY, "/f")
        for name, value in values.items():
            status, _ = self.run("reg", "add", VORN_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f")
            if status != 0:
                sys.exit(f"cannot write {VORN_KEY}\\{name}")

    def registry(self):
        status, output = self.run("reg", "query", VORN_KEY)
        values = {}
        if status != 0:
            return values
        for line in output.splitlines():
            if "    REG_SZ    " in line:
                name, value = line.strip().split("    REG_SZ    ", 1)
                values[name] = value
            elif line.strip().endswith("REG_SZ"):
                values[line.strip()[:-len("REG_SZ")].strip()] = ""
        return values

    # --- Vorn and its launcher ---

    def vorn_copy(self, folder_name):
        """A copy of the stand-in as <work>/<folder_name>/Vorn.exe; returns its Linux path."""
        folder = self.work / folder_name
        folder.mkdir(parents=True, exist_ok=True)
        target = folder / "Vorn.exe"
        shutil.copyfile(STUB, target)
        return target

    def missing_path(self, name):
        return winpath(self.work / "gone" / name / "Vorn.exe")

    @staticmethod
    def started(vorn):
        """The lines the stand-in at `vorn` wrote when it started (none when it did not)."""
        record = pathlib.Path(str(vorn) + ".started")
        return record.read_text(encoding="utf-8").splitlines() if record.exists() else []

    def wait_started(self, vorn, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            lines = self.started(vorn)
            if lines:
                return lines
            time.sleep(0.05)
        return []

    def build_launcher(self, name, download_url, website, sha256):
        """A copy of the run-time carrying the launcher script with these settings in place of
        the product's, as the build fills them in; returns its Linux path."""
        folder = self.work / name
        folder.mkdir(parents=True, exist_ok=True)
        text = SCRIPT.read_text(encoding="utf-8")
        for placeholder, value in (("@QLS_VORN_DOWNLOAD_URL@", download_url), ("@QLS_VORN_WEBSITE@", website),
                                   ("@QLS_VORN_SHA256@", sha256)):
            text = text.replace(placeholder, value)
        script = folder / "launcher.qls"
        script.write_text(text, encoding="utf-8")
        exe = folder / "VornLauncher.exe"
        status, _ = self.run(PACKER, winpath(RUNTIME), winpath(script), winpath(exe))
        if status != 0 or not exe.is_file():
            sys.exit(f"cannot pack the test launcher {exe}")
        return exe

    def start_launcher(self, exe=PRODUCT):
        launcher = subprocess.Popen([self.wine, str(exe)], env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.launchers.append(launcher)
        return launcher

    def wait_exit(self, launcher, seconds=20):
        """The launcher's exit code, or None when it is still running after `seconds`."""
        try:
            return launcher.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def wait_window(self, seconds=20):
        status, _ = self.probe("wait", GUI_CLASS, WINDOW_TITLE, int(seconds * 1000))
        return status == 0

    def click(self, caption):
        status, _ = self.probe("click", GUI_CLASS, WINDOW_TITLE, caption)
        return status

    def edit_text(self):
        status, output = self.probe("edit", GUI_CLASS, WINDOW_TITLE)
        return output.rstrip("\n") if status == 0 else None

    def set_edit(self, text):
        return self.probe("set-edit", GUI_CLASS, WINDOW_TITLE, text)[0]

    def dialog(self, title, button, text=None, seconds=20, check=True):
        """Waits for the dialog, presses `button` (after typing `text`); returns its message,
        or None when no such dialog came. With check=False returns (message, probe status)
        and leaves a failure to the caller."""
        arguments = ["dialog", title, int(seconds * 1000), button] + ([text] if text is not None else [])
        status, output = self.probe(*arguments)
        message = None if status == 1 else (
            output.splitlines()[0][len("dialog "):] if output.startswith("dialog ") else "")
        if not check:
            return message, status
        if status not in (0, 1):
            self.expect(title, f"pressing {button!r}", 0, status)
        return message


def sha256_of(data):
    return hashlib.sha256(data).hexdigest()
