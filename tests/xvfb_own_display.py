import os, random, socket, subprocess, sys, time

screen, cmd = sys.argv[1], sys.argv[2:]


def listens(path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


def start_server(number):
    """Starts an Xvfb on display `number` and answers it once the server
    listens, or None when the display is taken. The server takes the display's
    lock file, so that tools choosing a free display by its lock (xvfb-run -a)
    leave it alone (a display chosen by -displayfd has no lock file)."""
    server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", screen, "-nolisten", "tcp"],
                              stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while server.poll() is None and time.monotonic() < deadline:
        try:
            with open("/tmp/.X%d-lock" % number) as lock:
                owner = int(lock.read().strip() or 0)
        except (OSError, ValueError):
            owner = 0
        if owner == server.pid and listens("/tmp/.X11-unix/X%d" % number):
            return server
        time.sleep(0.05)
    server.terminate()
    server.wait()
    return None


server = None
for attempt in range(40):
    number = random.randrange(100, 3000)
    if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
        continue
    server = start_server(number)
    if server:
        break
    time.sleep(0.1)
if not server:
    sys.exit("Xvfb did not start")
env = dict(os.environ, DISPLAY=":%d" % number)
env.pop("XAUTHORITY", None)
try:
    rc = subprocess.call(cmd, env=env)
finally:
    server.terminate()
    server.wait()
sys.exit(rc)
