"""Runs one of the kit's tools under Wine for the peer checks."""

import subprocess


def run_tool(command, timeout):
    """Runs the command, capturing its output. A run that fails with no
    output at all is Wine failing to start the program (seen while a full
    test run starts thirty programs at once), not the tool: it is run once
    more. A run with any output that fails still fails."""
    run = subprocess.run(command, capture_output=True, timeout=timeout)
    if run.returncode != 0 and not run.stdout:
        run = subprocess.run(command, capture_output=True, timeout=timeout)
    return run
