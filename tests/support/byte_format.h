// A byte format that only the tests know: no registry row lists it, so the
// tests hand it to the functions that take a row. Its files begin with a
// NUL and 0xFF, which no text decoding keeps as they are.
#pragma once

#include <string>

#include "formats/format.h"
#include "frontend/settings.h"

namespace lanternix::test {

// One of its files: besides the NUL and 0xFF a UTF-16 mark, a lone CR, a
// CR LF and a byte no UTF-8 text holds, each of which a decoder or an
// encoder would change.
extern const std::string kRecordBytes;

// Its reader keeps what it was given (RecordsRead) and adds one timed item;
// its writer gives kRecordBytes, the first half through the options' sink
// where there is one.
extern const TFormat kRecordFormat;
const std::string& RecordsRead();

// A run that reads every file as records, and whose input and output
// encodings would both change the bytes were they decoded.
TSettings ReadingRecords();

}  // namespace lanternix::test
