// The Python module's native half: the C++ API, with the interpreter let go
// while a file is read or written, so that threads convert side by side.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "lanternix/lanternix.h"

namespace py = pybind11;
namespace api = lanternix::api;

namespace {

// Turns C++ calls into Python ones: arguments arrive as C++ values, the work runs in the API, and
// results or errors become Python objects on the way back. Calls that read, write or convert
// follow one order: copy what they need out of Python objects, drop the interpreter lock, do the
// work, and take the lock again before a Python object is built. The cue, option and diagnostic
// types are plain field bindings, while a document is reached through its methods and properties.
api::ReadOptions ReadOptionsOf(const std::string& format, const std::string& encoding, const std::string& name,
                               const std::string& fps) {
  api::ReadOptions options;
  options.Format = format;
  options.Encoding = encoding;
  options.Name = name;
  options.Fps = fps;
  return options;
}

// The explicit size keeps zero bytes inside the text. Returning bytes also avoids pybind11's
// default for std::string, which decodes it as UTF-8 and would fail on output in another encoding.
py::bytes Bytes(const std::string& text) { return py::bytes(text.data(), text.size()); }

}  // namespace

PYBIND11_MODULE(_lanternix, m) {
  // Static because the translator below is a lambda without captures and can reach only objects of
  // static storage.
  static py::exception<api::Error> error(m, "Error");
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      // An exception of another type leaves this lambda uncaught, which is how pybind11 knows to
      // try the next translator.
      if (p) std::rethrow_exception(p);
    } catch (const api::Error& e) {
      // An instance is built by hand, since the exception needs an attribute besides its message.
      py::object exc = py::reinterpret_borrow<py::object>(error.ptr())(e.what());
      // Stored as a plain int: the enum behind Code() is not registered with pybind11, so it could
      // not be converted itself.
      exc.attr("code") = static_cast<int>(e.Code());
      PyErr_SetObject(error.ptr(), exc.ptr());
    }
  });

  // The values are not exported into the module, so Python writes Severity.ERROR; the module's own
  // Error is the exception class.
  py::enum_<api::Severity>(m, "Severity")
      .value("INFO", api::Severity::Info)
      .value("WARNING", api::Severity::Warning)
      .value("ERROR", api::Severity::Error);
  py::class_<api::Diagnostic>(m, "Diagnostic")
      .def_readonly("severity", &api::Diagnostic::Level)
      .def_readonly("message", &api::Diagnostic::Message)
      .def_readonly("line", &api::Diagnostic::Line)
      .def("__str__", &api::Diagnostic::Text)
      .def("__repr__", [](const api::Diagnostic& d) { return "<Diagnostic " + d.Text() + ">"; });
  // Some Python names differ from the fields: "placement" is Anchor, and "cls" stands for Class
  // because "class" is a Python keyword.
  py::class_<api::Cue>(m, "Cue")
      .def(py::init<>())
      .def_readwrite("start", &api::Cue::Start)
      .def_readwrite("end", &api::Cue::End)
      .def_readwrite("text", &api::Cue::Text)
      .def_readwrite("style", &api::Cue::Style)
      .def_readwrite("placement", &api::Cue::Anchor)
      .def_readwrite("cls", &api::Cue::Class);
  py::class_<api::WriteOptions>(m, "WriteOptions")
      .def(py::init<>())
      .def_readwrite("encoding", &api::WriteOptions::Encoding)
      .def_readwrite("bom", &api::WriteOptions::ByteOrderMark)
      .def_readwrite("merge", &api::WriteOptions::MergeOverlaps)
      .def_readwrite("reverse_merge", &api::WriteOptions::ReverseMerge)
      .def_readwrite("keep_tags", &api::WriteOptions::KeepTags)
      .def_readwrite("split", &api::WriteOptions::SplitClasses)
      .def_readwrite("video_width", &api::WriteOptions::VideoWidth)
      .def_readwrite("video_height", &api::WriteOptions::VideoHeight)
      .def_readwrite("rt_subtitle_height", &api::WriteOptions::RealTextSubtitleHeight)
      .def_readwrite("sami_title", &api::WriteOptions::SamiTitle)
      .def_readwrite("name", &api::WriteOptions::SourceName);

  // No constructor is bound, so Python code gets a Document from one of the two static readers.
  py::class_<api::Document>(m, "Document")
      .def_static("from_bytes", [](const py::bytes& data, const std::string& format, const std::string& encoding,
                                   const std::string& name, const std::string& fps) {
        // Copied while the lock is still held, because the bytes object may not be touched after
        // the next line.
        const std::string bytes = data;
        py::gil_scoped_release unlocked;
        return api::Document::Read(bytes, ReadOptionsOf(format, encoding, name, fps));
      })
      .def_static("from_file", [](const std::string& path, const std::string& format, const std::string& encoding,
                                  const std::string& fps) {
        // The path and options are already C++ strings here. The guard's destructor takes the lock
        // back on return and on a throw alike, so the result or the error is converted with it
        // held.
        py::gil_scoped_release unlocked;
        return api::Document::ReadFile(path, ReadOptionsOf(format, encoding, "", fps));
      })
      .def_property_readonly("format", &api::Document::Format)
      .def_property_readonly("encoding", &api::Document::Encoding)
      .def_property_readonly("failed", &api::Document::Failed)
      .def_property_readonly("classes", &api::Document::Classes)
      .def("read_diagnostics", &api::Document::Diagnostics)
      .def("cues", &api::Document::Cues)
      .def("set_cue", &api::Document::SetCue)
      .def("add_cue", &api::Document::AddCue)
      .def("remove_cue", &api::Document::RemoveCue)
      .def("shift", &api::Document::Shift)
      .def("rescale", &api::Document::Rescale)
      .def("write_outputs", [](const api::Document& doc, const std::string& format, const api::WriteOptions& options) {
        // Declared outside the inner block so that the outputs outlive the unlocked stretch; the
        // list and tuples below need the lock again.
        std::vector<api::Output> outputs;
        {
          py::gil_scoped_release unlocked;
          outputs = doc.WriteAll(format, options);
        }
        py::list out;
        for (const api::Output& o : outputs) out.append(py::make_tuple(o.Name, Bytes(o.Bytes), o.Diagnostics));
        return out;
      });

  m.def("formats", [] {
    py::list out;
    for (const api::FormatInfo& f : api::Formats()) {
      py::dict d;
      d["id"] = f.Id;
      d["name"] = f.Name;
      d["aliases"] = f.Aliases;
      d["extensions"] = f.ReadExtensions;
      d["write_extension"] = f.WriteExtension;
      d["reads"] = f.Reads;
      d["writes"] = f.Writes;
      out.append(d);
    }
    return out;
  });
  m.def("write_file_atomically", [](const std::string& path, const py::bytes& data) {
    const std::string bytes = data;
    py::gil_scoped_release unlocked;
    api::WriteFileAtomically(path, bytes);
  });
  m.attr("__version__") = api::Version();
}
