#!/usr/bin/env python3
# kwin-on-free-display.py DISPLAY_FILE WAYLAND_NAME KWIN [more kwin arguments]: takes the first free X
# display number from 50 up (its lock file, made exclusively, and its path and abstract sockets), writes
# the number to DISPLAY_FILE and runs KWIN on a virtual 1280x800 output with Xwayland on those sockets.
# The caller removes /tmp/.X<N>-lock and /tmp/.X11-unix/X<N> once KWin has ended.
import os, socket, sys

display_file, wayland_name, kwin = sys.argv[1:4]
for n in range(50, 200):
    lock = f"/tmp/.X{n}-lock"
    path = f"/tmp/.X11-unix/X{n}"
    try:
        fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except FileExistsError:
        continue
    if os.path.exists(path):
        os.close(fd)
        os.unlink(lock)
        continue
    os.write(fd, f"{os.getpid():10d}\n".encode())
    os.close(fd)
    break
else:
    sys.exit("no free X display number")

os.makedirs("/tmp/.X11-unix", exist_ok=True)
listeners = []
for address in (path, "\0" + path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(address)
    s.listen(16)
    s.set_inheritable(True)
    listeners.append(s)
with open(display_file, "w") as f:
    f.write(str(n))
args = [kwin, "--virtual", "--width", "1280", "--height", "800", "--socket", wayland_name,
        "--xwayland", "--xwayland-display", f":{n}"]
for s in listeners:
    args += ["--xwayland-fd", str(s.fileno())]
os.execv(kwin, args + sys.argv[4:])
