"""A single-node Slurm cluster on this machine, for the tests.

munged, slurmctld and slurmd from Debian's packages run in the foreground,
each in its own process group, with every file (key, sockets, state, logs) in
a temporary folder and the daemons on free ports of 127.0.0.1, so that nothing
of a Slurm or munge installation on the machine is used or disturbed. When a
daemon cannot start here (not installed, not allowed, no network), the reason
is returned and the tests that need the cluster are skipped saying so.
"""

from __future__ import annotations

import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path

NEEDED = ("munged", "slurmctld", "slurmd", "sbatch", "squeue", "sinfo", "scancel")
START_TIMEOUT = 60.0


def _free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _memory_mb() -> int:
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                return int(line.split()[1]) // 1024
    return 1024


class LocalCluster:
    def __init__(self):
        self.folder: Path | None = None
        self.processes: list[subprocess.Popen] = []
        self.env: dict = {}

    def _start(self, name: str, command: list) -> subprocess.Popen:
        log = open(self.folder / f"{name}.out", "w")
        proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True,
                                env={**os.environ, **self.env})
        log.close()
        self.processes.append(proc)
        return proc

    def _wait_for(self, test, what: str, timeout: float) -> str | None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for proc in self.processes:
                if proc.poll() is not None:
                    return f"{proc.args[0]} ended with status {proc.returncode}"
            if test():
                return None
            time.sleep(0.3)
        return f"{what} not ready after {timeout:.0f} s"

    def start(self) -> str | None:
        """Starts the cluster; returns None, or why it cannot run here."""
        missing = [c for c in NEEDED if shutil.which(c) is None]
        if missing:
            return (f"{', '.join(missing)} not installed (apt-get install slurm-wlm munge, "
                    "or bash scripts/install-deps.sh)")
        self.folder = Path(tempfile.mkdtemp(prefix="lotrema-slurm-"))
        f = self.folder
        if len(str(f / "munge.socket")) > 100:
            return f"the temporary folder {f} is too deep for a socket path"
        user = pwd.getpwuid(os.getuid()).pw_name
        key = f / "munge.key"
        key.write_bytes(os.urandom(1024))
        key.chmod(0o600)
        for d in ("state", "spool"):
            (f / d).mkdir()
        self._start("munged", [
            "munged", "--foreground", "--force", f"--socket={f / 'munge.socket'}",
            f"--key-file={key}", f"--log-file={f / 'munged.log'}",
            f"--pid-file={f / 'munged.pid'}", f"--seed-file={f / 'munged.seed'}"])
        why = self._wait_for(lambda: (f / "munge.socket").exists(), "munged", 15.0)
        if why:
            return why + self._tail(f / "munged.out")
        host = socket.gethostname().split(".")[0]
        memory = max(256, min(4096, _memory_mb() // 2))
        conf = f / "slurm.conf"
        conf.write_text(f"""ClusterName=lotrematest
SlurmctldHost={host}(127.0.0.1)
SlurmctldPort={_free_port()}
SlurmdPort={_free_port()}
AuthType=auth/munge
AuthInfo=socket={f / 'munge.socket'}
CredType=cred/munge
SlurmUser={user}
SlurmdUser={user}
StateSaveLocation={f / 'state'}
SlurmdSpoolDir={f / 'spool'}
SlurmctldPidFile={f / 'slurmctld.pid'}
SlurmdPidFile={f / 'slurmd.pid'}
SlurmctldLogFile={f / 'slurmctld.log'}
SlurmdLogFile={f / 'slurmd.log'}
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
MaxArraySize=1001
NodeName={host} NodeAddr=127.0.0.1 CPUs={os.cpu_count() or 1} RealMemory={memory} State=UNKNOWN
PartitionName=test Nodes={host} Default=YES MaxTime=INFINITE State=UP
""")
        self.env = {"SLURM_CONF": str(conf)}
        self._start("slurmctld", ["slurmctld", "-D", "-f", str(conf)])
        self._start("slurmd", ["slurmd", "-D", "-f", str(conf), "-N", host])
        why = self._wait_for(self._idle, "the node", START_TIMEOUT)
        if why:
            return why + self._tail(f / "slurmctld.log") + self._tail(f / "slurmd.log")
        return None

    def _idle(self) -> bool:
        try:
            done = subprocess.run(["sinfo", "-h", "-o", "%T"], capture_output=True, text=True,
                                  timeout=10, env={**os.environ, **self.env})
        except subprocess.TimeoutExpired:
            return False
        return done.returncode == 0 and "idle" in done.stdout

    @staticmethod
    def _tail(path: Path) -> str:
        try:
            lines = path.read_text(errors="replace").splitlines()[-4:]
        except OSError:
            return ""
        return f"; {path.name}: " + " | ".join(lines) if lines else ""

    def stop(self) -> None:
        """Cancels what is left of the jobs and stops the daemons (each
        process group we started), then removes the folder."""
        if self.env and shutil.which("scancel"):
            try:
                subprocess.run(["scancel", "--user", pwd.getpwuid(os.getuid()).pw_name],
                               capture_output=True, timeout=15,
                               env={**os.environ, **self.env})
            except subprocess.TimeoutExpired:
                pass
        for proc in reversed(self.processes):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    continue
        for proc in reversed(self.processes):
            try:
                proc.wait(timeout=15)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait(timeout=15)
        self.processes.clear()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
