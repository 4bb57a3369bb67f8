"""Handing a sweep's runs to local processes, GNU parallel or Slurm.

GNU parallel and Slurm start the same small script, ``run-scenario.sh
NAME``, in the sweep folder. It runs the program in the scenario's folder,
keeps the console output there (``console.txt``) with the exit status
(``exit_status``, empty while the run is under way) and a few facts about the
run (``run-info.txt``: host, start, end, seconds, engine job), and prints one
line saying how it went. The local engine starts the program itself, without
a shell in between (a calibration runs thousands of short runs, where a shell
per run costs several per cent of each), and leaves the same files and lines.
A scenario whose exit status is 0 is done and is never run again; any other
(failed, interrupted, never started) is run by the next ``lotrema-sweep run``.

Nothing here composes a shell command from outside text: scenario names are
checked against a safe set of characters when planned and again by the
script, the program's path is quoted, and sbatch options are checked when the
sweep file is read.
"""

from __future__ import annotations

import datetime as _dt
import fcntl
import os
import select
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

from ..io.setup import HOW_TO_GET_PROGRAM, find_program
from .plan import DONE, error_line, load_manifest, scenario_state

RUNNER = "run-scenario.sh"
MAX_ARRAY = 1000  # tasks per job array when the cluster does not say

_RUNNER_TEXT = """#!/bin/bash
# Runs one scenario of this sweep in its own folder. Written by lotrema-sweep
# run; started by GNU parallel or by a Slurm array task, in the sweep folder:
#     ./run-scenario.sh SCENARIO
# Only shell built-ins besides the program itself: on a busy machine every
# process started costs as much as a short run's reading of its input.
program={program}
config={config}
name=$1
case $name in
  ''|.*|-*|*[!A-Za-z0-9._-]*) echo "run-scenario.sh: not a scenario name: $name" >&2; exit 2 ;;
esac
cd "runs/$name" 2>/dev/null || {{ echo "$name: no folder runs/$name" >&2; exit 2; }}
# An empty exit status marks a run that started and has not ended (yet).
: > exit_status
job=${{SLURM_ARRAY_JOB_ID:+slurm $SLURM_ARRAY_JOB_ID.$SLURM_ARRAY_TASK_ID}}
job=${{job:-${{PARALLEL_SEQ:+parallel $PARALLEL_SEQ}}}}
# A signal to the job (a time limit, a cancel) stops the program; the script
# lives on long enough to record it. (A trap with a handler, not an ignored
# signal, which the program would inherit.)
trap 'signal=1' TERM INT HUP
start=$EPOCHREALTIME
"$program" "$config" > console.txt 2>&1
status=$?
end=$EPOCHREALTIME
ms=$(( (${{end/./}} - ${{start/./}}) / 1000 ))
printf -v seconds '%d.%03d' $((ms / 1000)) $((ms % 1000))
printf 'status %s\nhost %s\nstart %s\nend %s\nseconds %s\njob %s\nprogram %s\n' \
  "$status" "$HOSTNAME" "${{start%.*}}" "${{end%.*}}" "$seconds" "$job" "$program" > run-info.txt
echo "$status" > exit_status
if [ "$status" -eq 0 ]; then
  echo "$name: done ($seconds s on $HOSTNAME)"
else
  if [ "$status" -gt 128 ]; then
    why="stopped by signal $((status - 128)) (a time limit, or stopped from outside)"
  else
    why=$(grep -m1 '^ *ERROR:' console.txt || grep -m1 '^ *ERROR' console.txt ||
          tail -n 1 console.txt)
  fi
  echo "$name: FAILED, exit status $status: $why"
fi
exit "$status"
"""


class EngineError(RuntimeError):
    """The engine could not be started, or refused the work."""


def default_program() -> Path | None:
    """The program when none is named: ``$LOTREMA_PROGRAM``, ``lotrema`` on the
    PATH, else the clone's build (see :func:`lotrema.io.setup.find_program`)."""
    return find_program()


def _checked_program(program: Path) -> Path:
    program = Path(program).resolve()
    if not program.is_file() or not os.access(program, os.X_OK):
        raise EngineError(f"{program}: not an executable program; {HOW_TO_GET_PROGRAM}")
    return program


def write_runner(sweep_dir: Path, manifest: dict, program: Path) -> Path:
    program = _checked_program(program)
    text = _RUNNER_TEXT.format(program=shlex.quote(str(program)),
                               config=shlex.quote(manifest["config"]))
    path = sweep_dir / RUNNER
    part = path.with_suffix(".part")
    part.write_text(text)
    part.chmod(0o755)
    part.replace(path)
    return path


def pending(sweep_dir: Path, manifest: dict) -> list[str]:
    """Scenarios to run: every one not done."""
    return [s["name"] for s in manifest["scenarios"]
            if scenario_state(sweep_dir, s).state != DONE]


def _stamp() -> str:
    return _dt.datetime.now().strftime("%Y%m%d-%H%M%S-") + str(os.getpid())


class FolderLock:
    """One process at a time on a folder: an exclusive lock on a file in it,
    taken without waiting. ``busy`` names the command in the message, raised
    as ``error``."""

    def __init__(self, path: Path, busy: str, error=None):
        self.path = Path(path)
        self.busy = busy
        self.error = error or EngineError

    def __enter__(self):
        self.file = open(self.path, "w")
        try:
            fcntl.flock(self.file, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            self.file.close()
            raise self.error(f"another {self.busy} is working on {self.path.parent}; "
                             "wait for it to end") from None
        return self

    def __exit__(self, *exc):
        fcntl.flock(self.file, fcntl.LOCK_UN)
        self.file.close()


def _run_lock(sweep_dir: Path) -> FolderLock:
    """One `lotrema-sweep run` at a time on a sweep folder."""
    return FolderLock(sweep_dir / ".run.lock", "lotrema-sweep run")


# ---------------------------------------------------------------------------
# Local processes
# ---------------------------------------------------------------------------

class _LocalRun:
    """One scenario's run, the program started in the scenario's folder with
    its console output in ``console.txt``. It leaves the files and the line
    that ``run-scenario.sh`` leaves."""

    def __init__(self, sweep_dir: Path, name: str, program: Path, config: str, seq: int):
        self.name = name
        self.folder = sweep_dir / "runs" / name
        self.seq = seq
        # An empty exit status marks a run that started and has not ended (yet).
        (self.folder / "exit_status").write_bytes(b"")
        with open(self.folder / "console.txt", "wb") as console:
            self.start = time.time()
            self.process = subprocess.Popen([str(program), config], cwd=self.folder,
                                            stdin=subprocess.DEVNULL, stdout=console,
                                            stderr=subprocess.STDOUT, close_fds=True)
        self.pidfd = None

    def finish(self, returncode: int, host: str, program: Path, out) -> int:
        """Records how the run ended; returns its exit status (128 + the
        signal's number for a run stopped by a signal, as a shell gives)."""
        end = time.time()
        status = returncode if returncode >= 0 else 128 - returncode
        seconds = f"{end - self.start:.3f}"
        (self.folder / "run-info.txt").write_text(
            f"status {status}\nhost {host}\nstart {int(self.start)}\nend {int(end)}\n"
            f"seconds {seconds}\njob local {self.seq}\nprogram {program}\n")
        (self.folder / "exit_status").write_text(f"{status}\n")
        if status == 0:
            out.write(f"{self.name}: done ({seconds} s on {host})\n")
        else:
            why = (f"stopped by signal {status - 128} (a time limit, or stopped from outside)"
                   if status > 128 else error_line(self.folder))
            out.write(f"{self.name}: FAILED, exit status {status}: {why}\n")
        out.flush()
        return status


class _Waiter:
    """Waits for any of the runs to end: on a process file descriptor of each
    (woken the moment one ends), else by looking every 5 ms."""

    def __init__(self):
        self.poller = select.poll() if hasattr(os, "pidfd_open") else None

    def add(self, run: _LocalRun) -> None:
        if self.poller is None:
            return
        try:
            run.pidfd = os.pidfd_open(run.process.pid)
        except OSError:  # a kernel or sandbox without them
            self.poller = None
            return
        self.poller.register(run.pidfd, select.POLLIN)

    def ended(self, running: list) -> list:
        """The runs of ``running`` that have ended (at least one), reaped."""
        while True:
            if self.poller is not None and all(r.pidfd is not None for r in running):
                self.poller.poll()
            else:
                time.sleep(0.005)
            done = [r for r in running if r.process.poll() is not None]
            if done:
                for r in done:
                    self.close(r)
                return done

    def close(self, run: _LocalRun) -> None:
        if run.pidfd is not None:
            if self.poller is not None:
                self.poller.unregister(run.pidfd)
            os.close(run.pidfd)
            run.pidfd = None


def run_local(sweep_dir, program, jobs=None, out=None, on_end=None) -> tuple[int, int]:
    """Runs every scenario not done on this machine, at most ``jobs`` at once
    (default one per core), the program started directly in each scenario's
    folder. One line per run to ``out`` (default the standard output), as
    ``run-scenario.sh`` prints it. A run that ends is replaced by the next
    before it is recorded, so that the recording (and ``on_end(name,
    status)``, called after it: a caller reading the results, say) goes on
    while the next run does. Interrupted (Ctrl-C), it stops the runs under
    way, records them as stopped by the signal and raises again. Returns
    (scenarios started, scenarios failed)."""
    sweep_dir = Path(sweep_dir).resolve()
    manifest = load_manifest(sweep_dir)
    program = _checked_program(program)
    out = out if out is not None else sys.stdout
    jobs = jobs or os.cpu_count() or 1
    host = socket.gethostname()
    with _run_lock(sweep_dir):
        _check_no_slurm_jobs(sweep_dir)
        names = pending(sweep_dir, manifest)
        waiting = list(reversed(names))
        waiter = _Waiter()
        running: list = []
        ended: list = []  # ended and not recorded yet
        failed = 0
        try:
            while waiting or running or ended:
                while waiting and len(running) < jobs:
                    name = waiting.pop()
                    try:
                        run = _LocalRun(sweep_dir, name, program, manifest["config"],
                                        len(names) - len(waiting))
                    except OSError as e:  # its folder removed since planning
                        out.write(f"{name}: cannot be started in runs/{name}: {e.strerror}\n")
                        failed += 1
                        continue
                    running.append(run)
                    waiter.add(run)
                while ended:
                    r = ended.pop(0)
                    status = r.finish(r.process.returncode, host, program, out)
                    failed += status != 0
                    if on_end is not None:
                        on_end(r.name, status)
                if running:
                    for r in waiter.ended(running):
                        running.remove(r)
                        ended.append(r)
        except BaseException:
            for r in running:
                if r.process.poll() is None:
                    r.process.send_signal(signal.SIGTERM)
            for r in ended:
                r.finish(r.process.returncode, host, program, out)
            for r in running:
                r.finish(r.process.wait(), host, program, out)
                waiter.close(r)
            raise
    return len(names), failed


def run_parallel(sweep_dir, program, jobs=None, sshlogins=(), timeout=None,
                 out=None) -> tuple[int, int]:
    """Runs every scenario not done through GNU parallel, with its job log in
    logs/. Returns (scenarios started, scenarios failed)."""
    sweep_dir = Path(sweep_dir).resolve()
    manifest = load_manifest(sweep_dir)
    if shutil.which("parallel") is None:
        raise EngineError("GNU parallel is not installed (Debian package parallel)")
    with _run_lock(sweep_dir):
        _check_no_slurm_jobs(sweep_dir)
        names = pending(sweep_dir, manifest)
        if not names:
            return 0, 0
        write_runner(sweep_dir, manifest, program)
        logs = sweep_dir / "logs"
        logs.mkdir(exist_ok=True)
        stamp = _stamp()
        names_file = logs / f"parallel-{stamp}.names"
        names_file.write_text("\n".join(names) + "\n")
        command = ["parallel", "--joblog", str(logs / f"parallel-{stamp}.joblog"),
                   "--halt", "never", "-a", str(names_file)]
        if jobs is not None:
            command += ["-j", str(jobs)]
        for login in sshlogins:
            command += ["--sshlogin", login]
        if sshlogins:
            # Remote hosts start in the same folder (a shared file system).
            command += ["--workdir", "."]
        if timeout is not None:
            command += ["--timeout", str(timeout)]
        command += [f"./{RUNNER}", "{}"]
        done = subprocess.run(command, cwd=sweep_dir, stdout=out, stdin=subprocess.DEVNULL)
        if done.returncode < 0 or done.returncode > 253:
            raise EngineError(f"GNU parallel ended with status {done.returncode}")
    by_name = {s["name"]: s for s in manifest["scenarios"]}
    failed = sum(scenario_state(sweep_dir, by_name[n]).state != DONE for n in names)
    return len(names), failed


# ---------------------------------------------------------------------------
# Slurm
# ---------------------------------------------------------------------------

def _jobs_file(sweep_dir: Path) -> Path:
    return sweep_dir / "slurm" / "jobs.txt"


def submitted_jobs(sweep_dir: Path) -> list[str]:
    try:
        lines = _jobs_file(sweep_dir).read_text().splitlines()
    except OSError:
        return []
    return [line.split()[0] for line in lines if line.strip()]


def active_slurm_jobs(sweep_dir: Path, timeout: float = 30.0) -> list[str] | None:
    """The sweep's Slurm jobs still queued or running (None when squeue
    cannot tell)."""
    jobs = submitted_jobs(sweep_dir)
    if not jobs:
        return []
    if shutil.which("squeue") is None:
        return None
    try:
        done = subprocess.run(["squeue", "-h", "-o", "%A", "-j", ",".join(jobs)],
                              capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    if done.returncode != 0:
        # squeue refuses ids it no longer knows: ask one at a time.
        active = []
        for job in jobs:
            try:
                one = subprocess.run(["squeue", "-h", "-o", "%A", "-j", job],
                                     capture_output=True, text=True, timeout=timeout)
            except subprocess.TimeoutExpired:
                return None
            if one.returncode == 0 and one.stdout.strip():
                active.append(job)
        return active
    found = set(done.stdout.split())
    return [j for j in jobs if any(f == j or f.startswith(j + "_") for f in found)]


def _check_no_slurm_jobs(sweep_dir: Path) -> None:
    active = active_slurm_jobs(sweep_dir)
    if active:
        raise EngineError(f"Slurm job{'s' if len(active) > 1 else ''} {', '.join(active)} of "
                          "this sweep still queued or running; wait for "
                          f"{'them' if len(active) > 1 else 'it'} (lotrema-sweep status) or "
                          f"cancel (scancel {' '.join(active)})")


def max_array_size(timeout: float = 30.0) -> int:
    """Tasks per job array the cluster allows (MaxArraySize - 1 is the
    largest index)."""
    if shutil.which("scontrol") is None:
        return MAX_ARRAY
    try:
        done = subprocess.run(["scontrol", "show", "config"], capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return MAX_ARRAY
    for line in done.stdout.splitlines():
        key, _, value = line.partition("=")
        if key.strip() == "MaxArraySize":
            try:
                return max(1, int(value.strip()))
            except ValueError:
                break
    return MAX_ARRAY


def array_script(manifest: dict, names_file: str, count: int, limit: int | None) -> str:
    """The sbatch script of one job array: task i runs line i+1 of the names
    file. Paths are relative to the sweep folder, where it is submitted."""
    slurm = manifest["slurm"]
    job_name = "lotrema-" + manifest["name"][:40]
    lines = ["#!/bin/sh",
             f"#SBATCH --job-name={job_name}",
             f"#SBATCH --array=0-{count - 1}" + (f"%{limit}" if limit else ""),
             "#SBATCH --ntasks=1",
             "#SBATCH --cpus-per-task=1",
             f"#SBATCH --time={slurm['time']}",
             f"#SBATCH --mem={slurm['memory']}",
             "#SBATCH --output=logs/slurm-%A_%a.out"]
    if slurm.get("partition"):
        lines.append(f"#SBATCH --partition={slurm['partition']}")
    if slurm.get("account"):
        lines.append(f"#SBATCH --account={slurm['account']}")
    lines += [f"#SBATCH {o}" for o in slurm.get("options", [])]
    lines += ["# One scenario per task: line SLURM_ARRAY_TASK_ID + 1 of the names file.",
              f'name=$(sed -n "$((SLURM_ARRAY_TASK_ID + 1))p" {names_file})',
              f'exec ./{RUNNER} "$name"', ""]
    return "\n".join(lines)


def run_slurm(sweep_dir, program, limit=None, wait=False, timeout=None,
              log=print) -> tuple[int, list]:
    """Submits every scenario not done as Slurm job arrays (one scenario per
    task). Returns (scenarios submitted, job ids). With ``wait`` it returns
    when the jobs have ended (or after ``timeout`` seconds: EngineError)."""
    sweep_dir = Path(sweep_dir).resolve()
    manifest = load_manifest(sweep_dir)
    if shutil.which("sbatch") is None:
        raise EngineError("sbatch is not installed (Debian package slurm-client)")
    with _run_lock(sweep_dir):
        _check_no_slurm_jobs(sweep_dir)
        names = pending(sweep_dir, manifest)
        if not names:
            return 0, []
        write_runner(sweep_dir, manifest, program)
        (sweep_dir / "logs").mkdir(exist_ok=True)
        (sweep_dir / "slurm").mkdir(exist_ok=True)
        size = max_array_size()
        stamp = _stamp()
        jobs = []
        chunks = [names[i:i + size] for i in range(0, len(names), size)]
        for k, chunk in enumerate(chunks, start=1):
            tag = f"array-{stamp}" + (f"-{k}" if len(chunks) > 1 else "")
            names_file = f"slurm/{tag}.names"
            (sweep_dir / names_file).write_text("\n".join(chunk) + "\n")
            script = sweep_dir / "slurm" / f"{tag}.sh"
            script.write_text(array_script(manifest, names_file, len(chunk), limit))
            command = ["sbatch", "--parsable"] + (["--wait"] if wait else []) + [
                f"slurm/{tag}.sh"]
            record = _recorder(sweep_dir, tag, len(chunk))
            if wait:
                job = _submit_and_wait(command, sweep_dir, timeout, record)
            else:
                job = _submit(command, sweep_dir)
                record(job)
            jobs.append(job)
            log(f"submitted job array {job}: {len(chunk)} scenario"
                f"{'s' if len(chunk) != 1 else ''} ({tag}.sh)")
    return len(names), jobs


def _submit(command, sweep_dir: Path) -> str:
    try:
        done = subprocess.run(command, cwd=sweep_dir, capture_output=True, text=True,
                              timeout=120)
    except subprocess.TimeoutExpired:
        raise EngineError("sbatch did not answer within 120 s") from None
    if done.returncode != 0:
        raise EngineError(f"sbatch refused the job: {done.stderr.strip()}")
    return done.stdout.strip().split(";")[0]


def _recorder(sweep_dir: Path, tag: str, count: int):
    def record(job: str) -> None:
        with open(_jobs_file(sweep_dir), "a") as f:
            f.write(f"{job} {tag} {count}\n")
    return record


def _submit_and_wait(command, sweep_dir: Path, timeout, record) -> str:
    """sbatch --wait: the job id is recorded as soon as sbatch prints it, then
    the job is waited for (at most ``timeout`` seconds)."""
    deadline = None if timeout is None else time.monotonic() + timeout
    proc = subprocess.Popen(command, cwd=sweep_dir, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        ready, _, _ = select.select([proc.stdout], [], [],
                                    None if deadline is None else max(0.0, deadline -
                                                                      time.monotonic()))
        line = proc.stdout.readline() if ready else ""
        job = line.strip().split(";")[0]
        if job:
            record(job)
        rest = None if deadline is None else max(0.0, deadline - time.monotonic())
        _, stderr = proc.communicate(timeout=rest)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise EngineError(f"the Slurm job {job or '(no id)'} did not end within {timeout} s; "
                          "it keeps running (lotrema-sweep status)") from None
    if not job:
        if proc.poll() is None:
            proc.kill()
            proc.communicate()
            raise EngineError(f"sbatch gave no job id within {timeout} s")
        raise EngineError(f"sbatch refused the job: {stderr.strip()}")
    return job
