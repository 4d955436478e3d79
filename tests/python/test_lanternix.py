import os
import threading
import warnings

import pytest

import lanternix

SRT = (b"1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nworld\r\n\r\n"
       b"2\r\n00:00:03,000 --> 00:00:04,000\r\n<i>Second</i>\r\n\r\n")
BAD = SRT + b"3\r\n999:00:00,000 --> 999:00:01,000\r\nLost\r\n\r\n"


def test_convert_gives_the_format_asked():
    vtt = lanternix.convert(SRT, to="vtt")
    assert vtt.startswith(b"WEBVTT")
    assert b"00:00:01.000 --> 00:00:02.500" in vtt
    assert lanternix.convert(SRT, to="srt", output_encoding="UTF-16LE", bom=True)[:2] == b"\xff\xfe"
    assert b"<i>" in lanternix.convert(SRT, to="srt", keep_tags=True)
    assert lanternix.convert(SRT, to="srt", shift=500).count(b"00:00:01,500") == 1


def test_read_gives_cues_and_edits_go_back():
    doc = lanternix.read(SRT)
    assert (doc.format, doc.encoding) == ("srt", "UTF-8")
    first = doc.cues[0]
    assert (first.start, first.end, first.text, first.placement) == (1000, 2500, "Hello\nworld", 2)
    first.text, first.placement = "Top", 8
    doc.update(0, first)
    assert b"{\\an8}Top" in doc.write("srt")


def test_save_writes_by_the_extension(tmp_path):
    src = tmp_path / "in.srt"
    src.write_bytes(SRT)
    doc = lanternix.read(src)
    doc.save(tmp_path / "out.vtt")
    assert (tmp_path / "out.vtt").read_bytes() == doc.write("vtt")


@pytest.mark.parametrize("call, words", [
    (lambda: lanternix.convert(SRT, to="nope"), "unknown format"),
    (lambda: lanternix.convert(SRT, from_="srtt"), "did you mean"),
    (lambda: lanternix.convert(b"just text\n"), "no subtitles found"),
    (lambda: lanternix.convert(BAD), "entry 3 was skipped"),
    (lambda: lanternix.read("/no/such/file.srt"), "/no/such/file.srt"),
    (lambda: lanternix.convert(SRT, bogus=1), "bogus"),
])
def test_errors_say_what_the_command_line_says(call, words):
    with pytest.raises((lanternix.Error, TypeError), match=words):
        call()


def test_diagnostics_are_a_list_and_warnings_where_asked():
    doc = lanternix.read(SRT + b"abc\r\n00:00:05,000 --> 00:00:06,000\r\nX\r\n\r\n")
    said = [d for d in doc.diagnostics if d.severity == lanternix.Severity.WARNING]
    assert said and "not a valid SRT subtitle number" in said[0].message
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        lanternix.read(SRT + b"abc\r\n00:00:05,000 --> 00:00:06,000\r\nX\r\n\r\n", warn=True)
    assert any(issubclass(w.category, lanternix.LanternixWarning) for w in caught)


def test_formats_lists_the_registry():
    ids = {f["id"]: f for f in lanternix.formats()}
    assert ids["srt"]["reads"] and ids["srt"]["writes"] and "subrip" in ids["srt"]["aliases"]


def test_threads_convert_side_by_side():
    big = b"".join(b"%d\r\n00:00:%02d,000 --> 00:00:%02d,500\r\nLine %d\r\n\r\n" % (i, i % 60, i % 60, i)
                   for i in range(1, 3000))
    want = lanternix.convert(big, to="vtt")
    got = [None] * 4

    def run(i):
        got[i] = lanternix.convert(big, to="vtt")

    threads = [threading.Thread(target=run, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == [want] * 4


def test_the_readme_example_runs():
    readme = open(os.environ["LANTERNIX_README"], encoding="utf-8").read()
    block = readme.split("<!-- python example -->", 1)[1]
    code = block.split("```python\n", 1)[1].split("```", 1)[0]
    exec(compile(code, "README.md", "exec"), {})
