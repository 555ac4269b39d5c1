#!/usr/bin/env python3
"""The file work of tests/ardour/ardour-test.sh, standard library only.

  check.py same-audio GOT WANT TOLERANCE
      as tests/support/wav.py same-audio
  check.py look SESSION [LOOK]
      prints the panel look in the controller state of the one VST 3 plug-in in an Ardour
      session file, or with LOOK writes it there
"""

import base64
import os
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wav import same_audio  # noqa: E402

# A .vstpreset stream, which is what Ardour keeps of a VST 3 plug-in in a session (base64 in its
# <chunk>): 'VST3', version, 32-character class ID, offset of the chunk list; the list is 'List',
# a count, and for each chunk its ID, offset and size. Kalmoro's controller state, the 'Cont'
# chunk, is 'ILAK' (the magic 0x4B414C49, little-endian), version 1, and the look as an int32.
LOOK_AT = 8
CONTROLLER_MAGIC = b"ILAK"


def controller_state_at(stream):
    list_at = struct.unpack_from("<q", stream, 40)[0]
    if stream[0:4] != b"VST3" or stream[list_at : list_at + 4] != b"List":
        sys.exit("the session's plug-in chunk is not a VST 3 preset stream")
    count = struct.unpack_from("<i", stream, list_at + 4)[0]
    for i in range(count):
        chunk_id, offset, size = struct.unpack_from("<4sqq", stream, list_at + 8 + 20 * i)
        if chunk_id == b"Cont":
            if size < LOOK_AT + 4 or stream[offset : offset + 4] != CONTROLLER_MAGIC:
                sys.exit("the controller state is not Kalmoro's")
            return offset
    sys.exit("the session holds no controller state")


def look(session_path, new_look):
    with open(session_path, encoding="utf-8") as f:
        text = f.read()
    chunks = list(re.finditer(r"<chunk>([^<]*)</chunk>", text))
    if len(chunks) != 1:
        sys.exit(f"{session_path}: {len(chunks)} plug-in chunks, expected one")
    stream = bytearray(base64.b64decode(chunks[0].group(1)))
    at = controller_state_at(stream) + LOOK_AT
    if new_look is None:
        print(struct.unpack_from("<i", stream, at)[0])
        return 0
    struct.pack_into("<i", stream, at, new_look)
    encoded = base64.b64encode(bytes(stream)).decode("ascii")
    with open(session_path, "w", encoding="utf-8") as f:
        f.write(text[: chunks[0].start(1)] + encoded + text[chunks[0].end(1) :])
    return 0


def main(args):
    if len(args) == 4 and args[0] == "same-audio":
        return same_audio(args[1], args[2], float(args[3]))
    if len(args) in (2, 3) and args[0] == "look":
        return look(args[1], int(args[2]) if len(args) == 3 else None)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
