#!/usr/bin/env python3
"""A gear engineer's first day on the real program, driven from outside over the accessibility bus
as a user does: menus by their captions, controls by their object names (the program copies them
into the accessible descriptions with QIR8_ACCESSIBLE_IDS=1), real key strokes, title-bar close
boxes. Run under run-under-xvfb (beside this file):

    day_flow.py CASE QIR8 DATA_DIR EXAMPLE_QR8 SHOT_DIR

CASE is one of
  day          start with the example; File > New through the whole input chain typing values; the
               quick views; every View item once; a printout in the report viewer; a CAD export of a
               production drawing through the device choice and the file dialog; Save As; a change;
               Exit answering the question; reopen, Save As under the proposed name and compare.
               The installation (program and data folder) is read-only and must stay as it was;
               nothing but what the user saved lands in the start folder.
  dialogs      looking never changes the design (the drive dialog of the set animation, OK without
               an edit); a close box is Cancel (the CAD device choice, the pause question of a
               stepped animation); the Settings dialog fits; the installation
               (writable here) is left as it was.
  small        (on an 800 x 600 screen) the tool-profile, material, quality and strength forms and
               the Settings dialog no larger than the screen, OK within reach, Esc closes them.
  first_steps  start, New through the chain as it comes, one view, Exit (the reduced run of the
               sanitizer build).
  fit          (on a screen of 1280 x 800, 1024 x 768 or 800 x 600) the main window on the screen;
               the start picture, the quick views, the front view, production drawings and a gear
               wheel whole between the menu and the status bar; the long forms, the table pickers,
               the project table, Settings and Print on the screen with OK and Cancel
               (screenshots in SHOT_DIR/../fit-<width>x<height>/).
  edits        looking changes nothing: every form and one item of each View submenu (the mesh Pe-H
               wherever the meshes differ) left untouched, each followed by Save: the file stays
               the same, or (the carrier form's defaults, the mesh loaded last) the project was
               marked modified; an edit in the carrier form makes Exit ask; a DXF says where it
               went; a new project's Save As proposes a name and refuses a bare extension; the
               project table lists the start folder; Exit after a cancelled New chain: Cancel
               stays, No saves under a name and ends.
Every step leaves a screenshot in SHOT_DIR. Exit 0 when all checks pass, 1 with the failures listed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import atspi_drive as d  # noqa: E402
from gi.repository import Atspi  # noqa: E402

MAIN_TITLE = "QIR8 - Ravigneux Gear Set"
failures = []
shots = []
t_start = time.monotonic()


def log(msg):
    print("%6.2f s  %s" % (time.monotonic() - t_start, msg), flush=True)


def check(cond, what):
    if not cond:
        failures.append(what)
        log("FAILED: " + what)
    return cond


class Run:
    """A private installation, start folder, home and temporary folder for one program."""

    def __init__(self, qir8, data, example, shot_dir, readonly):
        self.root = tempfile.mkdtemp(prefix="qir8_day_")
        self.inst = os.path.join(self.root, "inst")
        self.home = os.path.join(self.root, "home")
        self.tmp = os.path.join(self.root, "tmp")
        self.work = os.path.join(self.root, "work")
        for p in (self.home, self.tmp, self.work):
            os.makedirs(p)
        shutil.copytree(data, os.path.join(self.inst, "data"),
                        ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake", "Makefile"))
        os.makedirs(os.path.join(self.inst, "bin"))
        self.exe = os.path.join(self.inst, "bin", "qir8")
        shutil.copy2(qir8, self.exe)
        # The window module the program loads from its own folder, as in the build tree.
        module = os.path.join(os.path.dirname(os.path.realpath(qir8)), "qir8-gui.so")
        if os.path.exists(module):
            shutil.copy2(module, os.path.join(self.inst, "bin", "qir8-gui.so"))
        shutil.copy(example, os.path.join(self.work, "example.qr8"))
        write_config(self.home, os.path.join(self.inst, "data"))
        # The desktop's handler, which the program asks to show what it wrote: here it only notes
        # the file, so no viewer opens over the program and the run is the same on every machine.
        self.stubs = os.path.join(self.root, "stubs")
        os.makedirs(self.stubs)
        self.opened = os.path.join(self.root, "opened.txt")
        with open(os.path.join(self.stubs, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened)
        os.chmod(os.path.join(self.stubs, "xdg-open"), 0o755)
        self.readonly = readonly
        if readonly:
            set_tree(self.inst, True)
        self.before = tree_state(self.inst)
        self.shot_dir = shot_dir
        self.session = None
        self.main = None
        self.menus = None

    def env(self):
        e = {"HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
             "TMPDIR": self.tmp, "QIR8_ACCESSIBLE_IDS": "1",
             "PATH": self.stubs + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        # The sanitizer build: the X keyboard library reads server replies in a way the strict
        # string checks reject; everything else as the sanitizer run sets it.
        asan = os.environ.get("ASAN_OPTIONS")
        if asan:
            e["ASAN_OPTIONS"] = asan.replace("strict_string_checks=1", "strict_string_checks=0")
        return e

    def start(self, *args):
        os.chdir(self.work)                               # the program's start folder
        self.session = d.start_session([self.exe] + list(args), env=self.env(), timeout=30,
                                       log=os.path.join(self.root, "program.log"))
        self.main = d.find_window(MAIN_TITLE, timeout=20)
        self.menus = None
        return self.main

    def finish(self):
        if self.session is not None:
            d.stop(self.session)
        if self.readonly:
            set_tree(self.inst, False)

    def program_log(self):
        try:
            with open(os.path.join(self.root, "program.log"), errors="replace") as f:
                return f.read()
        except OSError:
            return ""


def write_config(home, data_dir):
    """A configuration that names the reference-data folder for the tables and the bearing files
    and leaves the temporary directory unconfigured (the same layout the batch tests use)."""
    values = {16: "", 17: data_dir, 31: "", 33: "", 34: data_dir}
    defaults = ["1", "2", "2", "2", "3", "3", "4", "2", "5", "1", "TXT8", "1", "0", "", "", "1", "1",
                "3", "1", "J", "3", "1", "TRUE", "1", "0", "0", "0", "0", "", "1", "", "", "1", "66",
                "1.02", "0.02", ""]
    lines = ["QIR8 configuration", "1.0"]
    for number, default in zip(range(3, 40), defaults):
        lines += ["entry %d" % number, values.get(number, default)]
    folder = os.path.join(home, "config", "veldran", "qir8")
    os.makedirs(folder)
    with open(os.path.join(folder, "qir8.cfg"), "w") as f:
        f.write("\r\n".join(lines) + "\r\n")


def set_tree(top, readonly):
    for folder, dirs, names in os.walk(top):
        for name in names:
            p = os.path.join(folder, name)
            mode = os.stat(p).st_mode & 0o777
            os.chmod(p, mode & ~0o222 if readonly else mode | 0o200)
        os.chmod(folder, 0o555 if readonly else 0o755)


def tree_state(top):
    """Size and time of every file and folder below top (a folder's time changes when a file is
    made or removed in it, even one that is gone again)."""
    out = {}
    for folder, dirs, names in os.walk(top):
        out[os.path.relpath(folder, top) + "/"] = (0, os.stat(folder).st_mtime_ns)
        for name in names:
            p = os.path.join(folder, name)
            st = os.stat(p)
            out[os.path.relpath(p, top)] = (st.st_size, st.st_mtime_ns)
    return out


# ---------------------------------------------------------------- steps

def shot(name):
    path = os.path.join(SHOT_DIR, "%02d-%s.png" % (len(shots) + 1, name))
    shots.append(path)
    d.screenshot(path)
    return path


def sync(run):
    """Wait until the program's event loop answers (a drawing or calculation has returned): one
    question over the bus, answered in its turn."""
    d._fresh(run.main)
    d.name(run.main)


def others(run):
    return [w for w in d.windows(run.session) if w.path != run.main.path]


def window_named(run, prefix, timeout=10.0):
    return d.find_window(prefix, timeout=timeout, session=run.session)


def next_dialog(run, timeout=10.0, what="a dialog"):
    return d._wait(lambda: (others(run) or [None])[0], timeout, what)


def screen_size():
    r = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True, check=True)
    w, h = r.stdout.split()
    return int(w), int(h)


def extents(acc):
    e = acc.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def check_fits(win, ok=None):
    """The window is no larger than the screen and its OK button lies within the screen's height
    from the window's top: a window manager can place it wholly in view. (Without one, as here, a
    dialog is centred on the main window, which may reach below the screen.)"""
    sw, sh = screen_size()
    x, y, w, h = extents(win)
    check(w <= sw and h <= sh, "%r fits the %dx%d screen (it is %dx%d)" % (d.name(win), sw, sh, w, h))
    if ok is not None:
        bx, by, bw, bh = extents(ok)
        check(by - y + bh <= sh and bx - x + bw <= sw,
              "OK of %r is within a screen's reach of its top (at +%d,+%d)" % (d.name(win), bx - x, by - y))


OK_KEYS = ("Button_ok", "Button_OK", "BitBtn_ok", "OKBtn", "Button_Ok")


def ok_button(ctl):
    for key in OK_KEYS:
        if key in ctl:
            return ctl[key]
    raise d.DriveError("no OK button among %s" % sorted(ctl))


def ok_of(win):
    """The window's OK button as ok_button(d.controls(win)) takes it, or None: only the push
    buttons are asked for their ids (an OK is one), not every control of a long form."""
    first = {}
    for a, r in d.walk_roles(d._fresh(win), into_lists=False):
        if r != "push button":
            continue
        i = d.ident(a)
        if i in OK_KEYS and i not in first and "showing" in d.states(a):
            first[i] = a
    return next((first[k] for k in OK_KEYS if k in first), None)


def choose(radio):
    """Check a radio button as a user does: focus it, press the space bar."""
    d.focus(radio)
    d.key("space")
    d._wait(lambda: "checked" in d.states(d._fresh(radio)), 3, "%r checked" % d.name(radio))


def menu_tree(run):
    """The main window's menu items, walked once per program run (the walk over the bus is the
    slow part of choosing an item)."""
    if run.menus is None:
        run.menus = d._menu_tree(run.main)
    return run.menus


def menu(run, path):
    want = d._split(path)
    for p, item in menu_tree(run):
        if len(p) == len(want) and all(d._norm(x) == d._norm(y) for x, y in zip(p, want)):
            d.activate(item)
            return
    d.activate(path, run.main)


def number(text):
    try:
        return float(text.strip().replace(",", "."))
    except ValueError:
        return None


def type_into(acc, value):
    d.type_text(acc, value)
    got = d.text(acc)
    check(got == value, "typed %r, the field shows %r" % (value, got))


def close_all_others(run, label):
    """Close every window but the main one with its close box, as a user does after looking."""
    for _ in range(6):
        ws = others(run)
        if not ws:
            return
        for w in ws:
            dismiss(w)
        time.sleep(0.1)
    check(not others(run), "%s: the windows closed: %s" % (label, [d.name(w) for w in others(run)]))


def dismiss(w):
    """Close a window by its close box; a message box whose X window the driver cannot tell by its
    title is answered with its OK (or only) button instead."""
    try:
        d.close(w)
    except d.DriveError:
        buttons = d.find_all(w, "push button")
        ok = [b for b in buttons if d.name(b) in ("OK", "Ok")] or buttons[:1]
        if ok:
            d.press(ok[0])


def file_dialog_save(run, path, title_hint, accept_proposal=False):
    """In the program's file dialog: type the name (or keep the proposed one) and press Save.
    Returns the proposed name."""
    dlg = next_dialog(run, what="the file dialog for " + title_hint)
    ctl = d.controls(dlg)
    edit = ctl.get("fileNameEdit") or d.find(dlg, "text", None)
    proposed = d.text(edit)
    shot("file-dialog-" + title_hint)
    if not accept_proposal:
        d.type_text(edit, path)
    d.focus(edit)
    d.key("Return")
    return proposed


def wait_for_file(path, timeout=20.0):
    """Wait until a file the program writes is there (False when it never comes): the key that
    saves reaches the program through the X server, the questions of sync() through the bus, and
    on a busy machine the program may answer them before it has read the key."""
    end = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > end:
            return False
        time.sleep(0.1)
    return True


def exit_answering(run, button_caption, what, timeout=15):
    """File > Exit; a question it asks is answered with button_caption; the program must end with 0."""
    menu(run, "File/Exit")
    time.sleep(0.3)
    if others(run):
        answer(run, button_caption, what)
    rc = d.wait_exit(run.session, timeout)
    check(rc == 0, "the program ends with 0 (got %s)" % rc)


def answer(run, button_caption, what, timeout=10.0):
    """Answer a question box by its button's caption; returns the box's text."""
    box = next_dialog(run, timeout, what)
    texts = " | ".join(d.text(a) for a in d.find_all(box, "label"))
    shot("question-" + what.replace(" ", "-"))
    d.press(d.find(box, "push button", button_caption))
    d.wait_gone(box)
    return texts


def new_chain(run, typing=True):
    """File > New: pre-dimensioning, then the input chain's dialogs in order, each checked against
    the screen, values typed where the engineer would; ends at the calculation's message list."""
    menu(run, "File/New...")
    typed = {}
    seen = []
    for _ in range(12):
        dlg = next_dialog(run, 15, "the next dialog of the input chain")
        title = d.name(dlg)
        ctl = d.controls(dlg)
        seen.append(title)
        log("chain: %r" % title)
        bare = sorted(k for k, a in ctl.items() if d.role(a) in ("radio button", "check box")
                      and not d.name(a).strip())
        check(not bare, "%r: every choice has its caption: %s" % (title, bare))
        if typing:
            if "Edit_i0i" in ctl:                          # pre-dimensioning: the input speed
                type_into(ctl["Edit_nantr"], "1200")
            elif "Edit_ncontrol" in ctl:                   # drive: the speed typed before
                check(number(d.text(ctl["Edit_nantr"])) == 1200,
                      "the drive dialog shows the speed typed in the pre-dimensioning: %r"
                      % d.text(ctl["Edit_nantr"]))
            elif "Edit_zname1" in ctl:                       # text dialog: the drawing names
                for key, value in (("Edit_zname1", "Sun Si day"), ("Edit_znr1", "D-100-1"),
                                   ("Edit_bemerk1", "first day")):
                    type_into(ctl[key], value)
                    typed[key] = value
            elif "Edit_mn" in ctl:                         # dimensions: the module typed again
                value = d.text(ctl["Edit_mn"])
                type_into(ctl["Edit_mn"], value)
            elif "Edit_visko" in ctl:                      # strength: the oil typed again
                type_into(ctl["Edit_visko"], d.text(ctl["Edit_visko"]))
        shot("new-" + "".join(c if c.isalnum() else "-" for c in title.lower()).strip("-")[:40])
        ok = ok_button(ctl)
        check_fits(dlg, ok)
        d.press(ok)
        d.wait_gone(dlg, 15)
        if title == "Select":                              # the calculation's messages: done
            break
    check(seen and seen[-1] == "Select", "the chain ends at the calculation's messages: %s" % seen)
    return typed


def view_leaves(run):
    """Every View item that does something (no submenu), in menu order: [(path, item)]."""
    tree = menu_tree(run)
    paths = [p for p, _ in tree]
    return [("/".join(p), a) for p, a in tree
            if p[0] == "View" and not any(q[:len(p)] == p and len(q) > len(p) for q in paths)]


def is_animation(path):
    return "Animation" in path


# ---------------------------------------------------------------- cases

def case_day(run):
    run.start("example.qr8")
    shot("start")
    check_no_temp_folder(run)
    typed = new_chain(run)
    sync(run)
    shot("new-done")

    for path in ("View/Quick 1", "View/Quick 3", "View/Quick 4", "View/Kutzbach", "View/Wolf"):
        menu(run, path)
        sync(run)
        check(not others(run), "%s opens no window: %s" % (path, [d.name(w) for w in others(run)]))
        shot("quick-" + path.split("/")[-1].replace(" ", ""))

    leaves = view_leaves(run)
    check(len(leaves) > 60, "the View menu has its items (%d)" % len(leaves))
    report_seen = False
    t0 = time.monotonic()
    last_group = None
    for path, item in leaves:
        if is_animation(path):
            continue                                       # the dialogs case runs one animation
        if not d._enabled(item):
            continue
        d.activate(item)
        sync(run)
        group = path.split("/")[1]
        if group != last_group:                            # one picture of each submenu's first item
            shot("view-" + "".join(c if c.isalnum() else "-" for c in path[5:].lower())[:40])
            last_group = group
        ws = others(run)
        if ws:
            names = [d.name(w) for w in ws]
            if not report_seen and path.startswith("View/Printout/Geometry/"):
                viewer = ws[0]
                body = " ".join(d.text(a) for a in d.find_all(viewer, "text"))
                check("Si" in body and len(body) > 200,
                      "the report viewer shows the printout (%d characters)" % len(body))
                shot("report-viewer")
                report_seen = True
            close_all_others(run, path + " " + str(names))
    check(report_seen, "a printout reached the report viewer")
    log("%d View items in %.1f s" % (len(leaves), time.monotonic() - t0))
    shot("views-done")

    # A production drawing of the small sun as DXF, through the device choice and the file dialog.
    dxf = os.path.join(run.work, "si-production.dxf")
    menu(run, "CAD/Production drawing/Drawing Si")
    dev = next_dialog(run, what="the CAD device choice")
    shot("cad-device")
    ctl = d.controls(dev)
    choice = [a for a in d.find_all(dev, "radio button") if "DXF" in d.name(a)]
    if check(choice, "the device choice offers DXF: %s" % sorted(ctl)):
        choose(choice[0])
    d.press(ok_button(ctl))
    d.wait_gone(dev)
    file_dialog_save(run, dxf, "cad")
    d._wait(lambda: not others(run), 15, "the drawing to be written")
    sync(run)
    body = open(dxf, "rb").read() if os.path.exists(dxf) else b""
    check(b"SECTION" in body[:64] and body.rstrip().endswith(b"EOF"),
          "the production drawing is written as DXF: %s" % os.listdir(run.work))
    for key in ("Edit_zname1", "Edit_znr1"):                 # its title block: what was typed
        check(typed.get(key, "?").encode() in body, "the DXF's title block holds %r" % typed.get(key))
    shot("cad-written")

    # Save As under a new name.
    saved = os.path.join(run.work, "day.qr8")
    menu(run, "File/Save As...")
    file_dialog_save(run, saved, "save-as")
    sync(run)
    check(os.path.exists(saved), "Save As wrote day.qr8: %s" % os.listdir(run.work))
    check(d.name(run.main).endswith("day.qr8") and ".qr8.qr8" not in d.name(run.main),
          "the title names the project once: %r" % d.name(run.main))
    shot("saved-as")
    if os.path.exists(saved):
        text = open(saved, "rb").read().decode("latin-1")
        for key, value in typed.items():
            check(value in text, "the saved project holds the typed %s %r" % (key, value))

    # A change (a density typed in the material form, accepted), then Exit: the question, answered
    # Yes. The views before mark nothing.
    menu(run, "Edit/Material")
    dlg = next_dialog(run, what="the material dialog")
    ctl = d.controls(dlg)
    check_fits(dlg, ok_button(ctl))
    rho = ctl.get("Edit_rho1")
    if check(rho is not None, "the material form has Edit_rho1: %s" % sorted(ctl)):
        type_into(rho, "7.87" if abs(number(d.text(rho)) - 7.87) > 1e-9 else "7.86")
    d.press(ok_button(ctl))
    d.wait_gone(dlg)
    sync(run)
    menu(run, "File/Exit")
    question = answer(run, "Yes", "exit question")
    check("day.qr8" in question and ".qr8.qr8" not in question,
          "the exit question names the project once: %r" % question)
    rc = d.wait_exit(run.session, 15)
    check(rc == 0, "the program ends with 0 after Exit (got %s)" % rc)
    first = open(saved, "rb").read() if os.path.exists(saved) else b""

    # Reopen; Save As accepting the proposed name (and the overwrite question): the same file.
    run.start("day.qr8")
    shot("reopened")
    # The set's results as the first session had them: View > Error messages calculates.
    errors = [a for p, a in menu_tree(run) if p[0] == "View" and p[-1].startswith("Error messages")]
    if check(errors, "View > Error messages is there"):
        d.activate(errors[0])
        sync(run)
        close_all_others(run, "the message list")
    menu(run, "File/Save As...")
    proposed = file_dialog_save(run, saved, "save-as-proposed", accept_proposal=True)
    check(proposed in ("day.qr8", saved), "Save As proposes the project's name: %r" % proposed)
    t_end = time.monotonic() + 10
    while time.monotonic() < t_end:                      # an overwrite question, or an error box
        ws = others(run)
        if not ws:
            break
        w = ws[0]
        texts = " | ".join(d.text(a) for a in d.find_all(w, "label"))
        shot("after-save-as-proposed")
        if "Yes" in [d.name(b) for b in d.find_all(w, "push button")] and "not allowed" not in texts:
            d.press(d.find(w, "push button", "Yes"))
        else:
            check(False, "Save As accepts the name it proposes: %r says %r" % (d.name(w), texts))
            dismiss(w)
            time.sleep(0.3)
            for x in others(run):                        # the file dialog again: give up
                d.press(d.find(x, "push button", "Cancel"))
                d.wait_gone(x)
        d.wait_gone(w)
    sync(run)
    second = open(saved, "rb").read() if os.path.exists(saved) else b""
    a, b = strip_stamp(first), strip_stamp(second)
    diff = [(i + 1, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
    check(first and len(a) == len(b) and not diff,
          "reopened, calculated and saved again: the same project (%d and %d lines; line, first, "
          "second: %s)" % (len(a), len(b), diff[:5]))
    menu(run, "File/Exit")
    time.sleep(0.3)
    if others(run):
        check(False, "Exit right after a Save asks nothing: %r" % [d.name(w) for w in others(run)])
        answer(run, "No", "exit question after save")
    rc = d.wait_exit(run.session, 15)
    check(rc == 0, "the program ends with 0 (got %s)" % rc)

    check_installation(run)
    left = sorted(os.listdir(run.work))
    check(left == ["day.qr8", "example.qr8", "si-production.dxf"],
          "only what was saved lands in the start folder: %s" % left)
    check(os.listdir(run.tmp) == [], "the temporary folder is gone: %s" % os.listdir(run.tmp))


def check_installation(run):
    after = tree_state(run.inst)
    changed = sorted(k for k in set(after) | set(run.before) if after.get(k) != run.before.get(k))
    check(not changed, "the %s installation is left as it was: %s"
          % ("read-only" if run.readonly else "writable", changed))


def strip_stamp(data):
    """A project file without lines that carry the save time."""
    lines = data.replace(b"\r\n", b"\n").split(b"\n")
    return [ln for ln in lines if not any(k in ln.lower() for k in (b"date", b"time"))]


def drive_values(ctl):
    return {k: d.text(ctl[k]) for k in ("Edit_nantr", "Edit_tantr", "Edit_Pantr") if k in ctl}


def close_box_cancels(run, dlg, tag, what):
    """Closes a dialog by its title-bar box and checks that no window follows it."""
    shot(tag + "-close-box")
    d.close(dlg)
    d.wait_gone(dlg)
    time.sleep(0.8)
    ws = others(run)
    shot("after-" + tag + "-close-box")
    check(not ws, "the close box of %s cancels: %s follows" % (what, [d.name(w) for w in ws]))
    close_all_others(run, "after " + what)


def case_dialogs(run):
    run.start("example.qr8")
    shot("dialogs-start")
    # The drive dialog of the set animation: OK without an edit changes nothing, neither what the
    # dialog shows next time nor what a Save writes.
    before_file = os.path.join(run.work, "before.qr8")
    after_file = os.path.join(run.work, "looked.qr8")
    menu(run, "File/Save As...")
    file_dialog_save(run, before_file, "before-looking")
    wait_for_file(before_file)
    sync(run)
    menu(run, "View/Animation Planetary Gear")
    dlg = window_named(run, "QIR8 drive")
    ctl = d.controls(dlg)
    before = drive_values(ctl)
    shot("drive-before")
    check_fits(dlg, ok_button(ctl))
    d.press(ok_button(ctl))
    d.wait_gone(dlg)
    time.sleep(0.3)
    close_all_others(run, "the animation")
    sync(run)
    shot("animation")
    menu(run, ("View", "Animation Planetary Gear"))
    dlg = window_named(run, "QIR8 drive")
    after = drive_values(d.controls(dlg))
    shot("drive-after")
    check(before == after and before, "the drive dialog's OK changes nothing: %s -> %s" % (before, after))
    d.close(dlg)
    d.wait_gone(dlg)
    time.sleep(0.3)
    close_all_others(run, "the animation")
    sync(run)
    menu(run, "File/Save As...")
    file_dialog_save(run, after_file, "after-looking")
    sync(run)
    a = strip_stamp(open(before_file, "rb").read()) if wait_for_file(before_file) else []
    b = strip_stamp(open(after_file, "rb").read()) if wait_for_file(after_file) else []
    diff = [(i + 1, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
    check(a and a == b, "looking at the drive dialog leaves the saved project as it was "
          "(line, before, after: %s)" % diff[:6])
    for name in ("before.qr8", "looked.qr8"):
        if os.path.exists(os.path.join(run.work, name)):
            os.remove(os.path.join(run.work, name))

    # The CAD device choice closed by its close box: nothing follows, nothing written.
    menu(run, "CAD/Production drawing/Drawing Si")
    dev = next_dialog(run, what="the CAD device choice")
    choice = [a for a in d.find_all(dev, "radio button") if "DXF" in d.name(a)]
    if check(choice, "the device choice offers DXF"):
        choose(choice[0])                                # a file device chosen, then thought better
    close_box_cancels(run, dev, "cad", "the device choice")
    written = [n for n in os.listdir(run.work) if n != "example.qr8" and not n.startswith("qir8-")]
    check(not written, "the cancelled export writes nothing: %s" % written)
    check_no_temp_folder(run)

    # The solid's height question closed by its close box: the solid is not written.
    menu(run, "STL/Si")
    file_dialog_save(run, os.path.join(run.work, "si-solid"), "the solid of Si")
    close_box_cancels(run, next_dialog(run, what="the height question of the solid"), "stl",
                      "the height question")
    written = [n for n in os.listdir(run.work) if n.startswith("si-solid")]
    check(not written, "the cancelled solid is not written: %s" % written)

    # File > Settings fits the screen with its OK in view; Esc closes it.
    menu(run, "File/Settings")
    dlg = next_dialog(run, what="the Settings dialog")
    ctl = d.controls(dlg)
    shot("settings")
    check_fits(dlg, ok_button(ctl) if any(k.lower() == "button_ok" for k in ctl) else None)
    d.focus(ok_button(ctl)) if any(k.lower() == "button_ok" for k in ctl) else None
    d.key("Escape")
    d.wait_gone(dlg)
    sync(run)

    # The cancelled outputs changed no setting (the solid's preparation leaves the tooth root curve
    # off, as the example has it): Exit asks nothing and ends the program.
    menu(run, "File/Exit")
    time.sleep(0.5)
    asked = [d.name(w) for w in others(run)]
    check(not asked, "Exit asks nothing after the cancelled outputs: %s" % asked)
    if asked:
        answer(run, "No", "exit question")
    rc = d.wait_exit(run.session, 15)
    check(rc == 0, "the program ends with 0 (got %s)" % rc)

    # The close box of a stepped animation's pause question.
    run.start("example.qr8")
    menu(run, ("View", "Animation Tooth contact", "Animation Si-Pi"))
    dlg = window_named(run, "QIR8 Animation")
    ctl = d.controls(dlg)
    box = ctl["CheckBox_singlestep"]
    if "checked" not in d.states(box):
        d.focus(box)
        d.key("space")
    shot("animation-stepped")
    d.press(ok_button(ctl))
    d.wait_gone(dlg)
    step = next_dialog(run, 10, "the pause question of the first step")
    question = d.name(step)
    shot("animation-pause-question")
    d.close(step)
    d.wait_gone(step)
    time.sleep(1.0)
    again = others(run)
    shot("animation-after-close-box")
    if not check(not again, "the pause question's close box ends the animation: %r comes back"
                 % [d.name(w) for w in again]):
        d.stop(run.session)                              # it would ask once per step
        return
    exit_answering(run, "No", "exit question " + question[:10])
    check_installation(run)


def check_no_temp_folder(run):
    """The program's temporary folder (made when it is first needed) lies under TMPDIR, never in
    the start folder."""
    here = [n for n in os.listdir(run.work) if n.startswith("qir8-")]
    check(not here, "no temporary folder in the start folder: %s" % here)
    stray = [n for n in os.listdir(run.tmp) if not n.startswith("qir8-")]
    check(not stray, "only the program's own folder under TMPDIR: %s" % stray)


def case_small(run):
    """The long forms on a small screen: each no larger than the screen (their fields may scroll),
    OK within reach; Esc closes each."""
    run.start("example.qr8")
    shot("small-start")
    for path in ("Edit/Cutting Tool", "Edit/Material", "Edit/Quality", "Edit/Strength", "File/Settings"):
        menu(run, path)
        dlg = next_dialog(run, what=path)
        ctl = d.controls(dlg)
        shot("small-" + path.split("/")[-1].replace(" ", "").lower())
        ok = ok_button(ctl)
        check_fits(dlg, ok)
        d.focus(ok)
        d.key("Escape")
        d.wait_gone(dlg)
        time.sleep(0.2)
        close_all_others(run, "after " + path)
        sync(run)
    exit_answering(run, "No", "exit question")


def drawing_area(run):
    """The screen rectangle between the main window's menu bar and its status bar."""
    x, y, w, h = extents(run.main)
    top, bottom = y, y + h
    for acc in d.walk(run.main, max_depth=3, into_lists=False):
        r = d.role(acc)
        if r == "menu bar":
            _, my, _, mh = extents(acc)
            top = max(top, my + mh)
        elif r == "status bar":
            _, sy, _, _ = extents(acc)
            bottom = min(bottom, sy)
    return x, top, w, bottom - top


def inked_rows(picture, area):
    """For the area of a screenshot: the rows (from the area's top) holding a pixel other than
    the area's background (its most common colour)."""
    from PIL import Image
    x, y, w, h = area
    img = Image.open(picture).convert("RGB").crop((x, y, x + w, y + h))
    background = max(img.getcolors(w * h), key=lambda c: c[0])[1]
    px = img.load()
    return [[c for c in range(w) if px[c, r] != background] for r in range(h)]


def cut_off(rows, width):
    """Where a picture runs on past the area: its last row or its last column holds ink that is
    not a line along that edge (a sheet's frame may lie there, the crossing lines and texts of a
    cut-off picture may not). "below", "right" or ""."""
    inked = [c for row in rows for c in row]
    if not inked:
        return ""
    last = rows[-1]
    if last and len(last) < 0.5 * (max(inked) - min(inked) + 1):
        return "below"
    drawn = [r for r, row in enumerate(rows) if row]
    edge = [r for r, row in enumerate(rows) if width - 1 in row]
    if edge and len(edge) < 0.5 * (drawn[-1] - drawn[0] + 1):
        return "right"
    return ""


FIT_VIEWS = ["View/Quick 1", "View/Quick 3", "View/Quick 4",
             "View/Planetary Gear/Ravigneaux Planetary Gear (1+2)",
             "View/Production drawing/Si", "View/Production drawing/H",
             "View/Production drawing/Planetary Gear", "View/Gear wheels/H"]
# The project table, last, asks first to save the project the forms left marked modified (No).
FIT_FORMS = ["Database/Material", "Database/Roller bearing", "Edit/Material",
             ("Edit", "Input/Output"), "Edit/Dimensions", "Edit/Quality", "Edit/Strength",
             "Edit/Cutting Tool", "Edit/Pre-Dimensioning", "File/Settings", "File/Print...",
             "File/Open... (Table)"]


def case_fit(run):
    """Every view whole in the main window and every form whole on the screen: the main window
    within the screen; the start picture and each view drawn inside the area between the menu and
    the status bar (its last row blank, nothing cut off below); each form within the screen with
    its OK (where it has one) on it."""
    sw, sh = screen_size()
    run.start("example.qr8")
    sync(run)
    time.sleep(0.5)
    x, y, w, h = extents(run.main)
    check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
          "the main window lies on the %dx%d screen (at %d,%d, %dx%d)" % (sw, sh, x, y, w, h))
    area = drawing_area(run)
    log("main window %dx%d at %d,%d; drawing area %dx%d" % (w, h, x, y, area[2], area[3]))
    for path in ["start"] + FIT_VIEWS:
        if path != "start":
            menu(run, path)
            sync(run)
            time.sleep(0.3)
            close_all_others(run, path)
            sync(run)
        picture = shot("view-" + "".join(c if c.isalnum() else "-" for c in path.lower()))
        rows = inked_rows(picture, area)
        if check(any(rows), "%s draws something" % path):
            cut = cut_off(rows, area[2])
            check(not cut, "%s is whole in the area between the menu and the status bar (cut off %s)"
                  % (path, cut))
    for path in FIT_FORMS:
        menu(run, path)
        path = path if isinstance(path, tuple) else tuple(path.split("/"))
        dlg = next_dialog(run, what=path)
        time.sleep(0.3)
        buttons = [b for b in d.find_all(dlg, "push button") if d.name(b) == "No"]
        if buttons and "Table" in path[-1]:
            d.press(buttons[0])
            d.wait_gone(dlg)
            dlg = next_dialog(run, what=path)
            time.sleep(0.3)
        fx, fy, fw, fh = extents(dlg)
        shot("form-" + "".join(c if c.isalnum() else "-" for c in "/".join(path).lower()))
        check(fx >= 0 and fy >= 0 and fx + fw <= sw and fy + fh <= sh,
              "%s lies on the %dx%d screen (at %d,%d, %dx%d)" % (path, sw, sh, fx, fy, fw, fh))
        ctl = d.controls(dlg)
        for key in ("Button_ok", "Button_OK", "BitBtn_ok", "Button_cancel"):
            if key in ctl:
                bx, by, bw, bh = extents(ctl[key])
                check(bx >= 0 and by >= 0 and bx + bw <= sw and by + bh <= sh,
                      "%s of %s lies on the screen (at %d,%d)" % (key, path, bx, by))
        close_all_others(run, path)
        sync(run)
    exit_answering(run, "No", "exit question")


def case_first_steps(run):
    run.start()
    shot("first-start")
    new_chain(run, typing=False)
    sync(run)
    menu(run, "View/Quick 1")
    sync(run)
    shot("first-quick1")
    exit_answering(run, "Yes", "discard question", timeout=30)


def case_damaged_open(run):
    """A project that cannot be read changes nothing: File > Open and the recent-file menu of the
    example's first 100 lines name the line, and the example stays open under its own name; File >
    Save then writes the example, and the damaged file is as it was. An older file that ends
    before its bearing rows opens, named as it opens."""
    example = os.path.join(run.work, "example.qr8")
    damaged = os.path.join(run.work, "damaged.qr8")
    with open(example, "rb") as f:
        good = f.read()
    cut = b"\r\n".join(good.split(b"\r\n")[:100]) + b"\r\n"
    with open(damaged, "wb") as f:
        f.write(cut)
    run.start(example)
    sync(run)
    title = d.name(run.main)
    check("example" in title, "the example is open: %r" % title)
    menu(run, "File/Open...")
    file_dialog_save(run, damaged, "open-damaged")
    text = answer(run, "OK", "load error")
    check("line 101" in text, "the message names line 101: %r" % text)
    sync(run)
    shot("after-damaged-open")
    check(d.name(run.main) == title, "the title still names the example: %r" % d.name(run.main))
    # The recent-file menu names no damaged file.
    recent = [p[-1] for p, a in menu_tree(run) if p[0] == "File"]
    check(not any("damaged" in r for r in recent), "no recent entry of the damaged file: %r" % recent)
    menu(run, "File/Save...")
    sync(run)
    time.sleep(0.3)
    close_all_others(run, "save")
    with open(damaged, "rb") as f:
        check(f.read() == cut, "the damaged file is untouched")
    with open(example, "rb") as f:
        lines = f.read().split(b"\r\n")
    check(len(lines) == len(good.split(b"\r\n")) and lines[56] == b"30" and lines[100] == b"17",
          "the example saved whole, not a mixture (Si z %r, Pi z %r)" % (lines[56], lines[100]))
    # An older file that ends before its bearing rows (the example up to line 525 as an editor
    # counts): it opens, and says as it opens that those rows hold start values.
    older = os.path.join(run.work, "older.qr8")
    with open(older, "wb") as f:
        f.write(b"\n".join(good.split(b"\n")[:525]) + b"\n")
    menu(run, "File/Open...")
    file_dialog_save(run, older, "open-older")
    text = answer(run, "OK", "older file")
    check("older.qr8 ends before bearing row 1 (Pi)" in text and "its values are start values" in text,
          "the message names the missing sections: %r" % text)
    sync(run)
    shot("after-older-open")
    check("older" in d.name(run.main), "the title names the older file: %r" % d.name(run.main))
    close_all_others(run, "older file")
    exit_answering(run, "No", "exit question", timeout=30)


# ---------------------------------------------------------------- looking changes nothing

# What each look does with the windows it opens: "ok" presses OK where a window has one and closes
# the rest by their close boxes; "ok1" presses OK in the first window only (a form, then the CAD
# device choice it leads to is closed); "close" closes every window by its close box.
LOOKS = [
    # Every form of the Edit menu (Pre-Dimensioning is the probe below) ...
    (("Edit", "New"), "ok"), (("Edit", "Text"), "ok"), (("Edit", "Cutting Tool"), "ok"),
    (("Edit", "Dimensions"), "ok"), (("Edit", "Quality"), "ok"), (("Edit", "Measurement"), "ok"),
    (("Edit", "Input/Output"), "ok"), (("Edit", "Material"), "ok"), (("Edit", "Strength"), "ok"),
    (("Edit", "Load Spectrum", "Standard"), "ok"), (("Edit", "Load Spectrum", "Table"), "ok"),
    (("Edit", "Roller bearing Pi", "Database Pi"), "close"),
    (("Edit", "Roller bearing Pi", "Application Pi"), "ok"),
    (("Edit", "Roller bearing Pe", "Reset Pe"), "close"),
    (("Edit", "Calculation Method", "Calculation Method Dimensions"), "ok"),
    (("Edit", "Calculation Method", "Calculation Method Strength"), "ok"),
    # ... of the File, Database and Documentation menus ...
    (("File", "Print"), "close"), (("File", "Settings"), "close"),
    (("Database", "Material"), "close"), (("Database", "Cutting Tool"), "close"),
    (("Database", "Roller bearing"), "close"),
    (("Document", "Drawing data"), "ok"), (("Document", "Modifications - Info"), "close"),
    (("Document", "Modification - New"), "close"), (("Document", "Document Setup"), "ok"),
    # ... one item of each View submenu, the mesh Pe-H wherever the meshes differ ...
    (("View", "Quick 1"), "close"), (("View", "Quick 3"), "close"), (("View", "Kutzbach"), "close"),
    (("View", "Wolf"), "close"), (("View", "Input/Output"), "close"),
    (("View", "Planetary Gear", "Plus Planetary Gear (1)"), "close"),
    (("View", "Error messages"), "close"),
    (("View", "Printout", "Geometry", "Si, Pi, Pe, H, Se"), "close"),
    (("View", "Printout", "Geometry", "Pe-H"), "close"),
    (("View", "Printout", "Strength", "Pe-H"), "close"),
    (("View", "Printout", "Production Sheet", "Pe"), "close"),
    (("View", "Dimensions", "S-Pi"), "close"), (("View", "Dimensions", "Pe-H"), "close"),
    (("View", "Strength", "Pe-H"), "close"),
    (("View", "Tooth Contact", "Si-Pi"), "close"), (("View", "Tooth Contact", "Pi-Pe"), "close"),
    (("View", "Tooth Contact", "Pe-H"), "close"), (("View", "Tooth Contact", "Se-Pe"), "close"),
    (("View", "Tooth", "Si"), "close"), (("View", "Gear wheels", "Pe"), "close"),
    (("View", "Cutting Tool", "H"), "close"), (("View", "Production drawing", "Pe"), "close"),
    (("View", "Table", "QIR8"), "close"), (("View", "Table", "Toothing", "Pe"), "close"),
    (("View", "Table", "Measure", "Pe"), "close"), (("View", "Table", "Tolerance", "Pe"), "close"),
    (("View", "Table", "Roll Angle", "Pe"), "close"),
    (("View", "Specific Sliding", "Pe-H"), "close"), (("View", "Safety", "Pe-H"), "close"),
    (("View", "Life Expectation", "Pe-H"), "close"),
    (("View", "Animation Tooth contact", "Animation Si-Pi"), "ok"),
    (("View", "Animation Tooth contact", "Animation Pe-H"), "ok"),
    (("View", "Animation Tooth contact", "Animation Pe-H"), "close"),
    (("View", "Animation Planetary Gear"), "ok"),
    # ... and of the CAD and STL menus: the carrier forms (OK, the device choice closed), one
    # drawing whose device choice is closed, the settings, a solid whose file dialog is closed.
    (("CAD", "Carrier", "Carrier 1 (i)"), "ok1"), (("CAD", "Carrier", "Carrier 2 (m)"), "ok1"),
    (("CAD", "Carrier", "Carrier 3 (e)"), "ok1"), (("CAD", "Carrier", "Carrier 1 (i)"), "ok1"),
    (("CAD", "Production drawing", "Drawing Pe"), "close"), (("CAD", "Settings"), "ok"),
    (("STL", "Si"), "close"),
]

# The looks that may change what a save writes, and must then mark the project: the carrier form
# writes its defaults for every value still 0 when it is shown. A view or drawing loads the mesh it
# shows into the pair record, but a save writes the set's own values whatever mesh was looked at
# last: it changes nothing a save writes.
# The measuring form's OK keeps the sizes it shows: it switches the calculation's own proposal of DM
# and k off (line 291), a change that is marked.
MEASURING_OK = [(291, b"1", b"0")]


def may_change(path, diff):
    if path[:2] == ("CAD", "Carrier"):
        return True
    if path[0] == "Edit" and path[-1] in ("New", "Measurement"):
        return diff == MEASURING_OK
    return False


def menu_startswith(run, path):
    """Choose the menu item whose captions begin with the path's parts (captions carry "..." and
    access keys)."""
    want = [d._norm(x) for x in path]
    for p, item in menu_tree(run):
        if len(p) == len(want) and all(d._norm(x).startswith(y) for x, y in zip(p, want)):
            if not d._enabled(item):
                return False
            d.activate(item)
            return True
    check(False, "the menu has %s" % "/".join(path))
    return False


def leave_untouched(run, how, label):
    """Every window the look opened is left as the user leaves what he only looked at: OK without an
    edit, Cancel or the close box (see LOOKS). Returns the titles seen."""
    seen = []
    quiet_since = None
    deadline = time.monotonic() + 40
    while time.monotonic() < deadline:
        ws = others(run)
        if not ws:
            if quiet_since is None:
                # The event loop has answered: what the look had queued has run; a window it opens
                # later still has the quiet time to show.
                sync(run)
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since > 0.4:
                return seen
            # A window that opens now stays until it is closed: a look every tenth of a second
            # finds it as surely as a busier one.
            time.sleep(0.1)
            continue
        quiet_since = None
        w = ws[0]
        seen.append(d.name(w))
        press_ok = how == "ok" or (how == "ok1" and len(seen) == 1)
        button = ok_of(w) if press_ok else None
        if button is not None:
            d.press(button)
        else:
            dismiss(w)
        try:
            d.wait_gone(w, 15)
        except d.DriveError:
            pass
        sync(run)
    check(False, "%s: the windows it opens close: %s" % (label, [d.name(w) for w in others(run)]))
    return seen


def marked_modified(run):
    """Whether the project is marked modified, asked without changing anything: Edit >
    Pre-Dimensioning first asks "Overwrite old input?" (answered No) only for a modified project,
    else shows its dialog (closed by its close box)."""
    menu(run, ("Edit", "Pre-Dimensioning"))
    w = next_dialog(run, 10, "the pre-dimensioning or its question")
    found = d.find_roles(w, ("push button", "label"))
    buttons = [d.name(b) for b in found["push button"]]
    labels = " ".join(d.text(a) for a in found["label"])
    asked = "Overwrite old input" in labels or ("No" in buttons and "Overwrite" in d.name(w) + labels)
    if asked:
        d.press(d.find(w, "push button", "No"))
    else:
        d.close(w)
    d.wait_gone(w)
    sync(run)
    check(not others(run), "the probe leaves no window: %s" % [d.name(x) for x in others(run)])
    close_all_others(run, "the probe")
    return asked


def drawn(run, picture):
    """The mean brightness (0 .. 1) of the main window's drawing area in a screenshot: 0 for a
    black area with nothing drawn."""
    x, y, w, h = extents(run.main)
    r = subprocess.run(["/usr/bin/convert", picture, "-crop", "%dx%d+%d+%d" % (w, h - 60, x, y + 30),
                        "-format", "%[fx:mean]", "info:"], capture_output=True, text=True)
    try:
        return float(r.stdout.strip())
    except ValueError:
        return 0.0


def saved_lines(path):
    return strip_stamp(open(path, "rb").read()) if os.path.exists(path) else []


def case_edits(run):
    """Looking changes nothing, every edit counts (the carrier form), and the names and questions of
    the File menu do what they say."""
    run.start("example.qr8")
    shot("edits-start")
    saved = os.path.join(run.work, "looked.qr8")
    menu(run, "File/Save As...")
    file_dialog_save(run, saved, "looked")
    sync(run)
    before = saved_lines(saved)
    check(before, "Save As wrote looked.qr8")
    carrier_asked = None
    t0 = time.monotonic()
    for path, how in LOOKS:
        label = "/".join(path)
        if not menu_startswith(run, path):
            continue
        sync(run)
        seen = leave_untouched(run, how, label)
        asked = marked_modified(run)
        menu(run, "File/Save...")
        sync(run)
        close_all_others(run, "the save after " + label)
        after = saved_lines(saved)
        diff = [(i + 1, x, y) for i, (x, y) in enumerate(zip(before, after)) if x != y]
        changed = len(before) != len(after) or bool(diff)
        log("look %-55s %s%s %s" % (label, "changed " if changed else "", "marked" if asked else "",
                                    seen))
        if changed:
            check(may_change(path, diff), "looking at %s (%s) changes the saved project: %s"
                  % (label, how, diff[:4]))
            check(asked, "%s changes the saved project and marks it modified: %s" % (label, diff[:4]))
            if path[:2] == ("CAD", "Carrier") and carrier_asked is None:
                carrier_asked = asked
        else:
            check(not asked, "%s changes nothing and does not mark the project modified" % label)
        before = after
    log("%d looks in %.1f s" % (len(LOOKS), time.monotonic() - t0))
    check(carrier_asked, "the carrier form writes its defaults when first shown, and marks the project")
    shot("looks-done")

    # An edit in the carrier form: height 40 -> 45, OK, the device choice closed; Exit asks, Yes
    # saves the edit.
    menu(run, ("CAD", "Carrier", "Carrier 1 (i)"))
    dlg = next_dialog(run, what="the carrier form")
    ctl = d.controls(dlg)
    hc = ctl.get("Edit_hcarrier")
    if check(hc is not None, "the carrier form has Edit_hcarrier: %s" % sorted(ctl)):
        check(number(d.text(hc)) == 40, "the carrier height is 40: %r" % d.text(hc))
        type_into(hc, "45")
    d.press(ok_button(ctl))
    d.wait_gone(dlg)
    leave_untouched(run, "close", "the device choice after the carrier form")
    # A DXF written: the status line says where it went, the drawing is shown again.
    dxf = os.path.join(run.work, "pe-drawing.dxf")
    menu(run, "CAD/Production drawing/Drawing Pe")
    dev = next_dialog(run, what="the CAD device choice")
    choice = [a for a in d.find_all(dev, "radio button") if "DXF" in d.name(a)]
    if check(choice, "the device choice offers DXF"):
        choose(choice[0])
    d.press(ok_button(d.controls(dev)))
    d.wait_gone(dev)
    file_dialog_save(run, dxf, "dxf")
    d._wait(lambda: not others(run), 15, "the drawing to be written")
    sync(run)
    status = d.controls(run.main).get("StatusBar_text")
    said = d.text(status) if status is not None else ""
    check(os.path.exists(dxf) and dxf in said and "written" in said,
          "the status line says where the DXF went: %r" % said)
    picture = shot("dxf-written")
    check(drawn(run, picture) > 0.002, "the drawing is shown again after the DXF is written (mean "
          "brightness of the drawing area %.4f)" % drawn(run, picture))
    menu(run, "File/Exit")
    question = answer(run, "Yes", "exit question after the carrier edit")
    check("looked.qr8" in question, "Exit asks to save the carrier edit: %r" % question)
    rc = d.wait_exit(run.session, 15)
    check(rc == 0, "the program ends with 0 (got %s)" % rc)
    text = open(saved, "rb").read().decode("latin-1").replace("\r\n", "\n").split("\n")
    check("45.0000000" in text[-4:], "the saved project holds the carrier height 45: %s" % text[-4:])

    new_project_names(run)


def new_project_names(run):
    """A new project: Save As proposes a real name and refuses a bare extension with a message; the
    project table lists the start folder; Exit after a cancelled New chain does what its answers
    say."""
    run.start()
    shot("edits-new")
    menu(run, "File/Save As...")
    dlg = next_dialog(run, what="the file dialog of Save As")
    edit = d.controls(dlg).get("fileNameEdit") or d.find(dlg, "text", None)
    proposed = d.text(edit)
    check(proposed not in ("", ".qr8") and proposed.endswith(".qr8") and
          not os.path.basename(proposed).startswith("."),
          "Save As of a new project proposes a real name: %r" % proposed)
    d.type_text(edit, os.path.join(run.work, ".qr8"))
    d.key("Return")
    box = next_dialog(run, what="the refusal of an empty name")
    texts = " | ".join(d.text(a) for a in d.find_all(box, "label"))
    shot("empty-name")
    check("No file name" in texts, "an empty name is refused with a message: %r" % texts)
    dismiss(box)
    d.wait_gone(box)
    close_all_others(run, "the refused name")
    check(not os.path.exists(os.path.join(run.work, ".qr8")), "nothing is written under '.qr8'")

    # The project table lists the folder the projects are named from, and names it.
    menu(run, ("File", "Open... (Table)"))
    table = next_dialog(run, 20, "the project table")
    title = d.name(table)
    cells = [d.name(a) for a in d.find_all(table, "table cell")]
    shot("project-table")
    check(run.work in title, "the project table names the folder it lists: %r" % title)
    check(any("example.qr8" in c for c in cells) and any("looked.qr8" in c for c in cells),
          "the project table lists the folder's projects: %s" % cells[:30])
    d.close(table)
    d.wait_gone(table)
    close_all_others(run, "the project table")
    sync(run)

    # A New chain cancelled at the cutting tool: Exit asks "Discard previous input data ?"; Cancel
    # stays, No keeps the input by saving it under a name, and then the program ends.
    menu(run, "File/New...")
    for i in range(3):                                   # pre-dimensioning, text, drive: OK
        dlg = next_dialog(run, 15, "dialog %d of the New chain" % (i + 1))
        d.press(ok_button(d.controls(dlg)))
        d.wait_gone(dlg)
    dlg = next_dialog(run, 15, "the cutting-tool dialog of the chain")
    dismiss(dlg)
    d.wait_gone(dlg)
    time.sleep(0.5)
    close_all_others(run, "the cancelled chain")
    sync(run)
    menu(run, "File/Exit")
    question = answer(run, "Cancel", "discard question cancelled")
    check("Discard previous input data" in question, "Exit asks to discard: %r" % question)
    time.sleep(0.3)
    check(run.session.proc.poll() is None, "Cancel keeps the program running")
    kept = os.path.join(run.work, "kept.qr8")
    menu(run, "File/Exit")
    answer(run, "No", "discard question answered No")
    file_dialog_save(run, kept, "kept")
    rc = d.wait_exit(run.session, 15)
    check(rc == 0, "No saves the input and the program ends with 0 (got %s)" % rc)
    check(os.path.exists(kept), "No saved the input under the name given: %s" % os.listdir(run.work))
    check(os.listdir(run.tmp) == [], "the temporary folder is gone: %s" % os.listdir(run.tmp))


CASES = {"day": (case_day, True), "edits": (case_edits, False), "dialogs": (case_dialogs, False), "small": (case_small, False),
         "first_steps": (case_first_steps, False), "fit": (case_fit, False),
         "damaged_open": (case_damaged_open, False)}


def main():
    global SHOT_DIR
    if len(sys.argv) != 6 or sys.argv[1] not in CASES:
        sys.exit(__doc__)
    case, qir8, data, example, SHOT_DIR = sys.argv[1:]
    SHOT_DIR = os.path.join(SHOT_DIR, case if case != "fit" else "fit-%dx%d" % screen_size())
    shutil.rmtree(SHOT_DIR, ignore_errors=True)
    os.makedirs(SHOT_DIR)
    fn, readonly = CASES[case]
    run = Run(qir8, data, example, SHOT_DIR, readonly)
    try:
        fn(run)
    except d.DriveError as err:
        failures.append("stopped: %s" % err)
        log("STOPPED: %s" % err)
        try:
            shot("stopped")
            for w in d.windows(run.session):
                log("window open: %r" % d.name(w))
        except Exception:  # noqa: BLE001 - only a diagnosis
            pass
    finally:
        os.chdir(HERE)
        run.finish()
        out = run.program_log()
        if failures and out.strip():
            print("program output:\n" + out[-4000:])
        shutil.rmtree(run.root, ignore_errors=True)
    log("%d screenshots in %s" % (len(shots), SHOT_DIR))
    if failures:
        print("%d failed:\n  %s" % (len(failures), "\n  ".join(failures)))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
