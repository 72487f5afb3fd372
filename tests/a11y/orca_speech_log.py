#!/usr/bin/python3
"""Runs the Orca screen reader with everything it speaks also written to a file.

usage: orca_speech_log.py SPEECH_LOG [ORCA OPTION]...

Orca logs each utterance as a "SPEECH OUTPUT: '...'" record on its "speech"
logger before it hands the text to the speech server. This adds a handler that
writes those records to SPEECH_LOG as they come, one line each after the time
("12:48:32.764 - SPEECH OUTPUT: '...'"; a line break inside an utterance is
written as "\\n"), so that a test can wait on the file and read what a user
would have heard. Then it starts Orca's own launcher as if it had been run
with the options given.
"""
import logging
import runpy
import sys

ORCA_LAUNCHER = "/usr/bin/orca"


class OneLineFormatter(logging.Formatter):
    """The time as Orca's debug log has it, then the record on one line."""

    def format(self, record):
        when = self.formatTime(record, "%H:%M:%S") + ".%03d" % record.msecs
        return when + " - " + record.getMessage().replace("\n", "\\n")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    # A FileHandler flushes after every record: the file is complete at every moment.
    handler = logging.FileHandler(sys.argv[1], mode="w", encoding="utf-8")
    handler.setFormatter(OneLineFormatter())
    speech = logging.getLogger("speech")
    speech.setLevel(logging.INFO)
    speech.addHandler(handler)
    sys.argv = [ORCA_LAUNCHER] + sys.argv[2:]
    runpy.run_path(ORCA_LAUNCHER, run_name="__main__")
    return 0


if __name__ == "__main__":
    sys.exit(main())
