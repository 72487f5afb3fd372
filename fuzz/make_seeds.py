#!/usr/bin/env python3
"""Writes the generated seed inputs of every fuzz target into corpus/<target>/.

The output is the same on every run, so the committed seeds can be checked by
running this again. The inputs copied in from found faults (named "repro-*")
are kept as they are.
"""
import hashlib
import math
import pathlib
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def le16(n):
    return struct.pack("<H", n)


def le32(n):
    return struct.pack("<I", n)


def chunk(tag, body, pad=True):
    data = tag + le32(len(body)) + body
    if pad and len(body) % 2:
        data += b"\0"
    return data


def fmt(tag=1, channels=1, rate=8000, bits=8, length=16):
    body = le16(tag) + le16(channels) + le32(rate) + le32(rate * channels * bits // 8)
    body += le16(channels * bits // 8) + le16(bits)
    return chunk(b"fmt ", body.ljust(length, b"\0")[:length])


def riff(chunks, size_adjust=0):
    return b"RIFF" + le32(4 + len(chunks) + size_adjust) + b"WAVE" + chunks


def wave(samples):
    return riff(fmt() + chunk(b"data", samples, pad=False))


def tone(count, amplitude=60, period=20):
    return bytes(128 + round(amplitude * math.sin(2 * math.pi * i / period)) for i in range(count))


def speech(lead=400, body=800, tail=600):
    """Silence, a tone and silence again, so both trims have work to do."""
    return bytes([128]) * lead + tone(body) + bytes([129]) * tail


def level_rule():
    return b"OPT " + le32(1) + b"\x01"


def cut_rule(kind, enabled, threshold, percent):
    return b"OPT " + le32(4) + bytes([kind, enabled, threshold, percent])


def names(entries):
    """A name section: each text, its 0 and its rule records, then the end."""
    return b"".join(text + b"\0" + rules for text, rules in entries) + b"\0"


def d857(blocks, tail, slots=None):
    """Index of file offsets (one slot per block, or the given slot of each),
    the blocks, then tail. A slot without a block repeats the next offset."""
    slots = slots if slots is not None else list(range(len(blocks)))
    offsets, position, body = [], 256, b""
    taken = dict(zip(slots, blocks))
    last = max(slots) if slots else -1
    for slot in range(last + 1):
        offsets.append(position)
        if slot in taken:
            body += taken[slot]
            position += len(taken[slot])
    offsets.append(position)
    index = b"".join(le32(o) for o in offsets).ljust(256, b"\xff")
    return index + body + tail


D604_IMAGE = 0x1C000
D604_ADDRESS = 0x6B000


def d604(blocks, tail, first=0x100, empty_slots=()):
    """Radio-address index, blocks from offset first on, the image padded to
    its fixed size, then tail. The index runs to entry 47."""
    entries, position, body = [], first, b""
    block_iter = iter(blocks)
    for slot in range(47):
        entries.append(D604_ADDRESS + position)
        if slot in empty_slots:
            continue
        block = next(block_iter, None)
        if block is not None:
            body += block
            position += len(block)
    entries.append(D604_ADDRESS + position)
    index = b"".join(le32(e) for e in entries)
    image = index.ljust(first, b"\0") + body
    return image.ljust(D604_IMAGE, b"\0") + tail


def recovery(phrases, data_file=b"/home/user/sets/Fleet.D857", version=1, count=47,
             when=1797590520000):
    """A recovery copy of the open set: phrases maps a slot to (flags, sound, raw, rules, text)."""
    def string(b):
        return le32(len(b)) + b
    body = b"VOCATA-RECOVERY\n" + le32(version) + when.to_bytes(8, "little") + string(data_file)
    body += le32(count)
    stored_format = le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8) + le16(18)
    for slot in range(count):
        flags, sound, raw, rules, text = phrases.get(slot, (0, b"", b"", b"", b""))
        body += bytes([flags]) + stored_format + string(sound) + string(raw) + string(rules)
        body += string(text)
    return body + hashlib.sha1(body).digest()


def seeds():
    short = tone(8)
    loud = speech()
    odd = b"\x80\x90\x70\x81\x7f"
    yield "wave/standard.wav", wave(tone(64))
    yield "wave/speech.wav", wave(loud)
    yield "wave/empty-data.wav", wave(b"")
    yield "wave/odd-data-last.wav", wave(odd)
    yield "wave/extra-chunks.wav", riff(
        chunk(b"LIST", b"INFOISFT\x03\0\0\0ab\0") + fmt(length=18) + chunk(b"fact", le32(5))
        + chunk(b"data", odd) + chunk(b"junk", b"z"))
    yield "wave/data-before-fmt.wav", riff(chunk(b"data", short) + fmt())
    yield "wave/stereo.wav", riff(fmt(channels=2) + chunk(b"data", short))
    yield "wave/rate-11025.wav", riff(fmt(rate=11025) + chunk(b"data", short))
    yield "wave/16-bit.wav", riff(fmt(bits=16) + chunk(b"data", short))
    yield "wave/short-fmt.wav", riff(fmt(length=14) + chunk(b"data", short))
    yield "wave/riff-size-off.wav", riff(fmt() + chunk(b"data", short), size_adjust=2)
    yield "wave/data-past-end.wav", riff(fmt() + b"data" + le32(100) + short)

    yield "rules/level.bin", level_rule()
    yield "rules/top-end.bin", cut_rule(2, 1, 15, 80) + cut_rule(3, 1, 15, 40)
    yield "rules/chain-then-sound.bin", (
        level_rule() + cut_rule(2, 1, 10, 50) + cut_rule(3, 1, 30, 90) + loud)
    yield "rules/disabled-cuts.bin", cut_rule(2, 0, 5, 10) + cut_rule(3, 0, 25, 20) + short
    yield "rules/odd-settings.bin", cut_rule(2, 7, 255, 255) + cut_rule(3, 1, 0, 0) + loud[:700]
    yield "rules/unknown-kind.bin", b"OPT " + le32(2) + b"\x09\x01" + level_rule()
    yield "rules/short-cut-body.bin", b"OPT " + le32(2) + b"\x02\x01" + cut_rule(3, 1, 15, 40)
    yield "rules/long-body.bin", b"OPT " + le32(6) + b"\x03\x01\x0f\x28\xaa\xbb" + level_rule()
    yield "rules/over-rule-area.bin", (level_rule() + cut_rule(2, 1, 15, 80)) * 13 + short
    yield "rules/length-past-end.bin", b"OPT " + le32(0xFFFFFFFF) + b"\x01"
    yield "rules/other-tag.bin", b"OPX " + le32(1) + b"\x01" + level_rule()

    a, b, c = wave(short), wave(loud[:500]), wave(b"")
    text_rules = [(b"/home/user/sets/one.wav", level_rule()),
                  (b"<Sound Only>", cut_rule(2, 1, 15, 80) + cut_rule(3, 1, 15, 40)),
                  (b"/home/user/sets/\xc3\xa4\xe2\x82\xac.wav", b"")]
    yield "d857/one-phrase.D857", d857([a], names(text_rules[:1]))
    yield "d857/gaps-and-empty.D857", d857([a, b, c], names(text_rules), slots=[0, 2, 5])
    yield "d857/no-names.D857", d857([a, b], b"")
    yield "d857/text-to-last-byte.D857", d857([a], b"x" * 40)
    yield "d857/longest-texts.D857", d857([a, c], names([(b"n" * 255, level_rule()),
                                                        (b"m" * 256, b"")]))
    yield "d857/odd-blocks.D857", d857(
        [riff(chunk(b"LIST", b"abc") + fmt(length=18) + chunk(b"data", odd)),
         riff(fmt(rate=11025) + chunk(b"data", short)), a],
        names(text_rules))
    yield "d857/all-slots-empty.D857", le32(256) + le32(256) + b"\xff" * 248

    yield "d604/two-phrases.D604", d604([a, b], names(text_rules[:2]))
    yield "d604/gaps-no-names.D604", d604([a, c, b], b"", empty_slots=(1, 2))

    yield "phraselist/not-utf8.txt", b"fine\nLatin-1 f\xfcnf\n"

    yield "recovery/untitled-empty.bin", recovery({}, data_file=b"")
    yield "recovery/three-phrases.bin", recovery({
        0: (1, short, b"", level_rule(), b"/home/user/sets/one.wav"),
        5: (1, loud[:500], loud, cut_rule(2, 1, 15, 80) + cut_rule(3, 1, 15, 40),
            b"/home/user/sets/\xc3\xa4.wav"),
        46: (3, b"", short, cut_rule(3, 1, 30, 90), b"<Sound Only>")})
    yield "recovery/later-version.bin", recovery({}, version=2)
    yield "recovery/cut-short.bin", recovery({1: (1, short, b"", b"", b"x")})[:-30]


TEXT_SEEDS = {
    "settings/template.xml":
        '<?xml version="1.0" encoding="utf-8"?>\r\n<InitialFile>\r\n</InitialFile>',
    "settings/program.xml":
        '<?xml version="1.0" encoding="utf-8"?>\r\n<InitialFile>\r\n<Vocata>\r\n'
        '<CurrentDat>/home/user/sets/</CurrentDat>\r\n'
        '<CurrentPhrase>/home/user/wav/</CurrentPhrase>\r\n</Vocata>\r\n</InitialFile>',
    "settings/markup.xml":
        '<?xml version="1.0"?>\n<!-- settings -->\n<InitialFile a="1">\n<?pi data?>\n'
        '<Vocata><CurrentDat>a&amp;b&#13;&#10;<![CDATA[<c>]]></CurrentDat>'
        '<CurrentPhrase/></Vocata>\n</InitialFile>\n',
    "settings/nested.xml":
        '<InitialFile><Options><Vocata><CurrentDat>/in/</CurrentDat></Vocata></Options>'
        '<Vocata><CurrentDat><b>/x/</b></CurrentDat></Vocata></InitialFile>',
    "settings/other-root.xml":
        '<?xml version="1.0" encoding="utf-8"?><Vocata><CurrentDat>/r/</CurrentDat></Vocata>',
    "settings/unclosed.xml":
        '<?xml version="1.0" encoding="utf-8"?>\r\n<InitialFile>\r\n<Vocata>\r\n'
        '<CurrentDat>/a/</CurrentDat>\r\n',
    "settings/empty.xml": "",
    "log/basic.ini":
        "[LOG_INFO]\nDEF_LOG_NAME=vocata.log\nLOG_LEVEL0=6\nLOG_LEVEL1=1\nLOG_NAME1=audio.log\n",
    "log/case-and-comments.ini":
        "; log settings\r\n[log_info]\r\n  def_log_name = spaced name.log  \r\n"
        "# channel 7\r\nlog_level7 = 4 ; kept in the value\r\nLOG_LEVEL99=2\r\n",
    "log/repeated-and-other-sections.ini":
        "[OTHER]\nDEF_LOG_NAME=wrong.log\nLOG_LEVEL0=6\n[LOG_INFO]\nDEF_LOG_NAME=first.log\n"
        "DEF_LOG_NAME=second.log\nLOG_LEVEL0=3\nLOG_LEVEL0=6\n[LOG_INFO]\nLOG_NAME0=late.log\n",
    "log/odd-values.ini":
        "[LOG_INFO]\nDEF_LOG_NAME=v.log\nLOG_LEVEL0=99999999999\nLOG_LEVEL1=-5\n"
        "LOG_LEVEL2=abc\nLOG_LEVEL3= 5x\nLOG_LEVEL100=6\nLOG_NAME2=sub/none.log\nnoequals\n",
    "log/bom-no-newline.ini": "\ufeff[LOG_INFO]\nDEF_LOG_NAME=v.log\nLOG_LEVEL0=6",
    "log/empty.ini": "",
    "phraselist/plain.txt": "Channel one\nChannel two\nScan on\n",
    "phraselist/numbered-and-comments.txt":
        "\ufeff# scan\r\n5\tChannel five\r\n\r\n7, Seven, eight\nnext\n0,First\n12 o'clock\n",
    "phraselist/duplicate-slot.txt": "3,three\n# again\n3\tthree again\n",
    "phraselist/out-of-range.txt": "one\n47\tToo far\n99999999999999999999,x\n",
    "phraselist/full-set.txt": "".join("Phrase %d\n" % i for i in range(48)),
    "phraselist/no-text.txt": "46,   \n",
    "phraselist/pronunciations.txt": "DMR channel\nch. 5 (dmr)\nStra\u00dfe\n",
}


def main():
    for name, data in seeds():
        path = CORPUS / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    for name, text in TEXT_SEEDS.items():
        path = CORPUS / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(text.encode("utf-8"))


if __name__ == "__main__":
    main()
