"""Lanternix: read, edit, retime and write subtitle files in every format it knows.

    import lanternix
    vtt = lanternix.convert(open("film.srt", "rb").read(), to="vtt")
    doc = lanternix.read("film.srt")
    doc.cues[0].start, doc.cues[0].text
"""
import os
import warnings as _warnings

from ._lanternix import Cue, Diagnostic, Error, Severity, WriteOptions, __version__
from . import _lanternix

__all__ = ["convert", "read", "formats", "Document", "Cue", "Diagnostic", "Error", "Severity", "LanternixWarning"]


class LanternixWarning(UserWarning):
    """A diagnostic that is not an info, raised as a Python warning where the caller asks (warn=True)."""


_READ_KEYS = {"encoding", "fps", "name"}
_RETIME_KEYS = {"shift", "fps_from", "fps_to"}


def _write_options(options):
    out = WriteOptions()
    for key, value in options.items():
        if key == "output_encoding":
            key = "encoding"
        if not hasattr(out, key):
            raise TypeError(f"unknown option {key!r}")
        setattr(out, key, value)
    return out


def _warn(diagnostics, warn):
    if warn:
        for d in diagnostics:
            if d.severity != Severity.INFO:
                _warnings.warn(str(d), LanternixWarning, stacklevel=3)


def formats():
    """Every format, as dicts: id, name, aliases, extensions, write_extension, reads, writes."""
    return _lanternix.formats()


class Document:
    """A subtitle document. cues is a list of Cue (start and end in ms, text, style, placement, cls);
    change a cue and call update(i, cue) to put it back."""

    def __init__(self, native, warn=False):
        self._doc = native
        self._warn = warn
        self.diagnostics = list(native.read_diagnostics())
        _warn(self.diagnostics, warn)

    format = property(lambda self: self._doc.format)
    encoding = property(lambda self: self._doc.encoding)
    classes = property(lambda self: self._doc.classes)
    failed = property(lambda self: self._doc.failed)

    @property
    def cues(self):
        return self._doc.cues()

    def update(self, index, cue):
        self._doc.set_cue(index, cue)

    def add(self, cue):
        self._doc.add_cue(cue)

    def remove(self, index):
        self._doc.remove_cue(index)

    def shift(self, ms):
        self._doc.shift(ms)

    def rescale(self, fps_from, fps_to):
        self._doc.rescale(str(fps_from), str(fps_to))

    def outputs(self, fmt, **options):
        """Every output the command line would write, as (name, bytes) pairs."""
        outputs = self._doc.write_outputs(fmt, _write_options(options))
        for _, _, said in outputs:
            self.diagnostics.extend(said)
            _warn(said, self._warn)
        return [(name, data) for name, data, _ in outputs]

    def write(self, fmt, **options):
        """The one output in fmt, as bytes; Error where the format writes one file per class."""
        outputs = self.outputs(fmt, **options)
        if len(outputs) > 1:
            raise Error(f"the document gives {len(outputs)} outputs, one per class: outputs() takes them all")
        return outputs[0][1] if outputs else b""

    def save(self, path, fmt=None, **options):
        """Written as the command line writes a file: temporary file, flush, rename. The format is the extension's
        where none is given."""
        if fmt is None:
            fmt = os.path.splitext(path)[1].lstrip(".")
        _lanternix.write_file_atomically(os.fspath(path), self.write(fmt, **options))


def read(source, from_=None, warn=False, **options):
    """A document from a path or from bytes; from_ names the format, else the extension or the content choose."""
    read_opts = {k: str(options.pop(k)) for k in list(options) if k in _READ_KEYS}
    retime = {k: options.pop(k) for k in list(options) if k in _RETIME_KEYS}
    if options:
        raise TypeError(f"unknown option {sorted(options)[0]!r}")
    fmt = from_ or ""
    if isinstance(source, (bytes, bytearray, memoryview)):
        native = _lanternix.Document.from_bytes(bytes(source), fmt, read_opts.get("encoding", ""),
                                                read_opts.get("name", ""), read_opts.get("fps", ""))
    else:
        native = _lanternix.Document.from_file(os.fspath(source), fmt, read_opts.get("encoding", ""),
                                               read_opts.get("fps", ""))
    if retime.get("fps_from") or retime.get("fps_to"):
        native.rescale(str(retime.get("fps_from", "")), str(retime.get("fps_to", "")))
    if retime.get("shift"):
        native.shift(int(retime["shift"]))
    return Document(native, warn)


def convert(data, to="vtt", from_=None, warn=False, **options):
    """data (bytes) in another format, as bytes. Options: encoding, fps, name, shift, fps_from, fps_to for reading;
    output_encoding, bom, merge, reverse_merge, keep_tags, split, video_width, video_height, sami_title for writing."""
    read_opts = {k: options.pop(k) for k in list(options) if k in _READ_KEYS | _RETIME_KEYS}
    doc = read(bytes(data), from_=from_, warn=warn, **read_opts)
    if doc.failed:
        raise Error("\n".join(d.message for d in doc.diagnostics if d.severity == Severity.ERROR))
    return doc.write(to, **options)
