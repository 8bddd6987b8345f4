"""The release archive as a user gets it, and the README's run command as written.

release.package builds the archive with cpack into BUILD/tests/release/dist; the other
release cases unpack that archive into a fresh folder and run or read what is in it.
"""
import hashlib
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

from .registry import case
from .screen import (DATE_LABEL, DESKTOP, LUNAR_LABEL, TIME_LABEL, WEEKDAY_LABEL, WHITE,
                     WINDOW_SIZE, label_pixels, rgb, screen_from_png, window_origin)
from .clock import ClockUnderTest, tool
from .session import Failure, Session, check, run

KEYS = ["pos", "Time_color", "week_color", "year_color", "lunar_color", "scale", "font", "remember"]
DEFAULTS = {"pos": "", "Time_color": "FFFFFF", "week_color": "FFFFFF", "year_color": "FFFFFF",
            "lunar_color": "FFFFFF", "scale": "100", "font": "", "remember": "0"}
LABELS = {"Time_color": TIME_LABEL, "week_color": WEEKDAY_LABEL, "year_color": DATE_LABEL,
          "lunar_color": LUNAR_LABEL}


def dist_dir(build):
    return os.path.join(build, "tests", "release", "dist")


def archive_name(version):
    return f"desktop-clock-{version}-win64"


def unpack(build, version):
    """Unpacks the archive into a fresh folder; returns the folder clock.exe lies in."""
    target = tempfile.mkdtemp(prefix="clock-release-")
    with zipfile.ZipFile(os.path.join(dist_dir(build), archive_name(version) + ".zip")) as z:
        z.extractall(target)
    return os.path.join(target, archive_name(version))


def config_values(text):
    """The key=value lines of config.ini's [config] section, in order."""
    values = []
    section = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("["):
            section = line
        elif section == "[config]" and "=" in line:
            key, value = line.split("=", 1)
            values.append((key.strip(), value.strip()))
    return values


# --- cases -----------------------------------------------------------------------------------

@case(group="release", timeout=300, version=True, fixture_setup="release_archive")
def package(build, version):
    """cpack makes one versioned ZIP: a folder with clock.exe, config.ini and readme.txt."""
    out = dist_dir(build)
    shutil.rmtree(out, ignore_errors=True)
    result = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    check(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}")
    name = archive_name(version)
    zip_path = os.path.join(out, name + ".zip")
    check(os.path.isfile(zip_path), f"no {name}.zip in {os.listdir(out)}")
    with zipfile.ZipFile(zip_path) as z:
        files = sorted(n for n in z.namelist() if not n.endswith("/"))
        check(files == [f"{name}/clock.exe", f"{name}/config.ini", f"{name}/readme.txt"],
              f"archive holds {files}")
        config = z.read(f"{name}/config.ini")
        readme = z.read(f"{name}/readme.txt")
    with open(zip_path + ".sha256") as f:
        check(f.read().split()[0] == hashlib.sha256(open(zip_path, "rb").read()).hexdigest(),
              "the .sha256 file does not match the archive")

    # config.ini: read by the system in the ANSI code page, so plain ASCII without a byte order
    # mark (which would hide the first section); every key at its default, each with a comment.
    check(all(b < 0x80 for b in config), "config.ini is not plain ASCII")
    check(b"\r\n" in config and b"\n" not in config.replace(b"\r\n", b""),
          "config.ini does not have Windows line ends throughout")
    text = config.decode("ascii")
    check(config_values(text) == [(k, DEFAULTS[k]) for k in KEYS],
          f"config.ini keys are {config_values(text)}")
    lines = text.splitlines()
    for key in KEYS:
        at = next(i for i, line in enumerate(lines) if line.startswith(key + "="))
        check(at > 0 and lines[at - 1].startswith(";"), f"no comment line before {key}")

    # readme.txt: Notepad takes UTF-8 for UTF-8 only with the byte order mark.
    check(readme.startswith(b"\xef\xbb\xbf"), "readme.txt has no UTF-8 byte order mark")
    check(b"\n" not in readme.replace(b"\r\n", b""), "readme.txt has bare line feeds")
    readme_text = readme[3:].decode("utf-8")
    check(version in readme_text and "@" not in readme_text, "readme.txt lacks the version")
    check("桌面时钟" in readme_text and "Desktop Clock" in readme_text,
          "readme.txt is not in both Chinese and English")
    print(f"{name}.zip: {os.path.getsize(zip_path)} bytes, {files}")


@case(group="release", timeout=300, version=True, fixture_required="release_archive")
def unpacked_clock(build, version):
    """clock.exe from the unpacked archive reads the archive's config.ini: white texts in the
    centre as it comes; after editing its values, the configured place and colours."""
    folder = unpack(build, version)
    config_path = os.path.join(folder, "config.ini")
    with open(config_path, encoding="ascii", newline="") as f:
        example = f.read()
    wanted = {"pos": "2", "Time_color": "FF0000", "week_color": "00FF00",
              "year_color": "0000FF", "lunar_color": "FFFF00"}
    # As a user would edit it: the values only, comments and line ends left as they are.
    edited = example
    for key, value in wanted.items():
        edited, count = re.subn(rf"^{key}=[^\r\n]*", f"{key}={value}", edited, flags=re.M)
        check(count == 1, f"config.ini has {count} lines for {key}")

    try:
        for config, place, colours in (
                (example, (814, 496), {k: "FFFFFF" for k in LABELS}),
                (edited, (1627, 943), {k: wanted[k] for k in LABELS})):
            with open(config_path, "w", encoding="ascii", newline="") as f:
                f.write(config)
            # The unpacked clock.exe, not the build's.
            with Session() as s, ClockUnderTest(s, build, exe=os.path.join(folder, "clock.exe")) as clock:
                process, window = clock.start()
                info = clock.probe()
                origin = window_origin(info)
                check(origin == place, f"window at {origin}, expected {place}")
                screen = s.screenshot()
                s.save_screenshot("release_" + "_".join(colours.values()))
                for key, hex_colour in colours.items():
                    pixels = label_pixels(screen, origin, LABELS[key])
                    check(pixels.count(rgb(hex_colour)) >= 10, f"{key}: no {hex_colour} text on screen")
                check(clock.close_with(process, window, ["Escape"]) == 0,
                      "Escape did not end it with code 0")
    finally:
        shutil.rmtree(os.path.dirname(folder), ignore_errors=True)


@case(group="release", timeout=300, version=True, fixture_required="release_archive")
def version_resource(build, version):
    """The unpacked clock.exe carries the version, product name, icon and a valid manifest."""
    folder = unpack(build, version)
    try:
        result = run(["wine", tool(build, "version_probe"), os.path.join(folder, "clock.exe")],
                         stdin=subprocess.DEVNULL)
        check(result.returncode == 0, f"version_probe failed ({result.returncode}): {result.stdout}")
        head, _, manifest = result.stdout.partition("manifest:\n")
        info = dict(line.split("=", 1) for line in head.splitlines() if "=" in line)
    finally:
        shutil.rmtree(os.path.dirname(folder), ignore_errors=True)

    four_part = version + ".0" * (3 - version.count("."))
    expected = {"version_info": "1", "fixed_file_version": four_part,
                "fixed_product_version": four_part, "file_type": "1",  # VFT_APP
                "ProductName": "Desktop Clock", "FileVersion": version,
                "ProductVersion": version, "OriginalFilename": "clock.exe", "icon_1": "1",
                "manifest_1": "1"}
    wrong = {k: (info.get(k), v) for k, v in expected.items() if info.get(k) != v}
    check(not wrong, f"read back (got, expected): {wrong}")
    check(info.get("FileDescription"), "no FileDescription")

    # Windows refuses to start a program whose manifest is not well-formed.
    try:
        root = ElementTree.fromstring(manifest.strip().encode("utf-8"))
    except ElementTree.ParseError as error:
        raise Failure(f"the manifest is not well-formed XML: {error}")
    v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    compat = "{urn:schemas-microsoft-com:compatibility.v1}"
    check(root.tag == v1 + "assembly", f"manifest root is {root.tag}")
    identity = root.find(v1 + "assemblyIdentity")
    check(identity is not None and identity.get("version") == four_part,
          "the manifest's assembly version is not the project's")
    level = root.find(f"{v3}trustInfo/{v3}security/{v3}requestedPrivileges/{v3}requestedExecutionLevel")
    check(level is not None and level.get("level") == "asInvoker", "not asInvoker")
    systems = {e.get("Id").lower() for e in root.iter(compat + "supportedOS")}
    check(systems == {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
          f"supported systems are {systems}")
    settings = f"{v3}application/{v3}windowsSettings/"
    dpi = root.find(settings + "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
    check(dpi is not None and dpi.text.strip() == "true/pm", "not declared DPI-aware per monitor")
    awareness = root.find(settings + "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
    check(awareness is not None and awareness.text.replace(" ", "") == "PerMonitorV2,PerMonitor",
          "no per-monitor v2 awareness with the v1 fallback")
    controls = [e for e in root.iter(v1 + "assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    check(len(controls) == 1 and controls[0].get("version") == "6.0.0.0"
          and controls[0].get("publicKeyToken") == "6595b64144ccf1df"
          and controls[0].get("processorArchitecture") == "*",
          "the manifest does not ask for common controls 6")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])


@case(group="readme", timeout=300)
def run_clock(build):
    """`bash tools/run-clock.sh --screenshot FILE`, from the source folder, as the README has
    it: exit code 0 and a screenshot of the clock with a margin of desktop around it. Inside
    the test command's session its own session takes the Wine server and hands it back."""
    shot = os.path.join(tempfile.mkdtemp(prefix="clock-run-"), "clock.png")
    try:
        # In a process group of its own, so that a hang can be ended with everything it started.
        script = subprocess.Popen(["bash", "tools/run-clock.sh", "--screenshot", shot],
                                  env=dict(os.environ, DESKCLOCK_DISPLAY="readme"),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                  stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            output, _ = script.communicate(timeout=240)
        except subprocess.TimeoutExpired:
            os.killpg(script.pid, signal.SIGKILL)
            output, _ = script.communicate()
            raise Failure(f"run-clock.sh did not end within 240 s:\n{output}")
        check(script.returncode == 0, f"run-clock.sh exited with {script.returncode}:\n{output}")
        check(os.path.isfile(shot) and os.path.getsize(shot) > 0, "no screenshot")
        width, height = png_size(shot)
        check((width, height) == (WINDOW_SIZE[0] + 40, WINDOW_SIZE[1] + 40),
              f"screenshot is {width}x{height}, not the clock with a 20-pixel margin")
        screen = screen_from_png(shot)
        check(screen.pixel(2, 2) == DESKTOP, "the margin does not show the desktop colour")
        check(WHITE in label_pixels(screen, (20, 20), TIME_LABEL),
              "no white time text in the screenshot")
    finally:
        shutil.rmtree(os.path.dirname(shot), ignore_errors=True)
