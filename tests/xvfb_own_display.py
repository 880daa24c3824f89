import os, subprocess, sys
screen, cmd = sys.argv[1], sys.argv[2:]
r, w = os.pipe()
server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten", "tcp"],
                          pass_fds=(w,), stderr=subprocess.DEVNULL)
os.close(w)
number = b""
while not number.endswith(b"\n"):
    chunk = os.read(r, 16)
    if not chunk:
        sys.exit("Xvfb did not start")
    number += chunk
os.close(r)
env = dict(os.environ, DISPLAY=":" + number.decode().strip())
env.pop("XAUTHORITY", None)
try:
    rc = subprocess.call(cmd, env=env)
finally:
    server.terminate()
    server.wait()
sys.exit(rc)
