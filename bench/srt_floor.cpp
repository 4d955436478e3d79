// The floor for SubRip to SubRip: the least work a correct conversion of a
// well-formed file needs. One read into one buffer, entries found and parsed
// in place, a sort by start, a sweep over the points where entries start and
// end, one buffer written at once. Overlapping entries are cut into segments
// whose texts are joined, tags dropped, as our converter writes them; the
// benchmark checks that both outputs are the same bytes.
//
//   srt_floor in.srt out.srt
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TEntry {
  int32_t Start;
  int32_t End;
  uint32_t Index;  // file order breaks ties between equal starts
  std::string_view Text;  // the text lines as the file has them, line ends included
};

bool ReadAll(const char* path, std::string& buffer) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  buffer.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  buffer.resize(done);
  return true;
}

bool WriteAll(const char* path, std::string_view text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) break;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return ::close(fd) == 0 && text.empty();
}

// The next line at pos, without its line end (LF or CR LF: the floor leaves
// out files that end lines with CR alone); pos moves past it.
std::string_view NextLine(std::string_view text, size_t& pos) {
  const size_t start = pos;
  const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
  size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
  pos = found ? end + 1 : end;
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "hh:mm:ss,mmm"; -1 for anything else.
int32_t ParseTime(std::string_view s) {
  if (s.size() != 12 || s[2] != ':' || s[5] != ':' || (s[8] != ',' && s[8] != '.')) return -1;
  int32_t v[4] = {};
  const size_t at[4][2] = {{0, 2}, {3, 2}, {6, 2}, {9, 3}};
  for (int i = 0; i < 4; ++i)
    if (std::from_chars(s.data() + at[i][0], s.data() + at[i][0] + at[i][1], v[i]).ptr !=
        s.data() + at[i][0] + at[i][1])
      return -1;
  return v[0] * 3600000 + v[1] * 60000 + v[2] * 1000 + v[3];
}

// Number line, time line, text lines up to an empty line.
std::vector<TEntry> Parse(std::string_view text) {
  std::vector<TEntry> entries;
  entries.reserve(text.size() / 64);
  size_t pos = 0;
  while (pos < text.size()) {
    if (NextLine(text, pos).empty()) continue;  // the number, or a blank between entries
    const std::string_view timeLine = NextLine(text, pos);
    const size_t arrow = timeLine.find(" --> ");
    if (arrow == std::string_view::npos) continue;
    const int32_t start = ParseTime(timeLine.substr(0, arrow));
    const int32_t end = ParseTime(Trim(timeLine.substr(arrow + 5)));
    const size_t textStart = pos;
    size_t textEnd = pos;
    while (pos < text.size()) {
      const std::string_view line = NextLine(text, pos);
      if (line.empty()) break;
      textEnd = static_cast<size_t>(line.data() + line.size() - text.data());
    }
    if (textEnd > textStart && start >= 0 && end >= 0)
      entries.push_back({start, end, static_cast<uint32_t>(entries.size()), text.substr(textStart, textEnd - textStart)});
  }
  return entries;
}

// The text's lines, each trimmed, joined with CR LF; "<...>" runs dropped.
void AppendPlain(std::string& out, std::string_view text) {
  size_t pos = 0;
  bool inTag = false, first = true;
  while (pos < text.size()) {
    std::string_view line = Trim(NextLine(text, pos));
    if (!first && !inTag) out += "\r\n";
    first = false;
    while (!line.empty()) {
      const size_t at = line.find(inTag ? '>' : '<');
      if (!inTag) out.append(line.substr(0, at));
      if (at == std::string_view::npos) break;
      inTag = !inTag;
      line.remove_prefix(at + 1);
    }
  }
}

void AppendTime(std::string& out, int32_t t) {
  char buf[16];
  char* p = buf;
  if (t < 36000000) *p++ = '0';
  p = std::to_chars(p, buf + 6, t / 3600000).ptr;
  const auto two = [&p](int32_t v) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
  };
  *p++ = ':';
  two(t / 60000 % 60);
  *p++ = ':';
  two(t / 1000 % 60);
  *p++ = ',';
  *p++ = static_cast<char>('0' + t % 1000 / 100);
  two(t % 100);
  out.append(buf, p);
}

// One entry per segment longer than 5 ms with the texts of the entries
// covering it, in start order; every start and end is a point, so an entry
// either covers a segment or does not touch it.
std::string Build(std::vector<TEntry>& entries, size_t inputSize) {
  const auto byStart = [](const TEntry& a, const TEntry& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Index < b.Index;
  };
  if (!std::is_sorted(entries.begin(), entries.end(), byStart)) std::sort(entries.begin(), entries.end(), byStart);
  std::vector<int32_t> points{0};
  points.reserve(2 * entries.size() + 1);
  for (const TEntry& e : entries) points.insert(points.end(), {e.Start, e.End});
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());

  std::string out, text;
  out.reserve(2 * inputSize);
  std::vector<const TEntry*> active;
  size_t next = 0;
  int32_t number = 1;
  char buf[16];
  for (size_t j = 0; j + 1 < points.size(); ++j) {
    const int32_t s = points[j], e = points[j + 1];
    std::erase_if(active, [s](const TEntry* a) { return a->End <= s; });
    for (; next < entries.size() && entries[next].Start <= s; ++next) active.push_back(&entries[next]);
    if (e - s <= 5 || active.empty()) continue;
    text.clear();
    for (const TEntry* a : active) {
      AppendPlain(text, a->Text);
      text += "\r\n";
    }
    std::string_view shown = Trim(text);
    if (shown.empty()) continue;
    while (shown.find("\r\n\r\n") != std::string_view::npos) {
      std::string joined;
      for (size_t at; (at = shown.find("\r\n\r\n")) != std::string_view::npos; shown.remove_prefix(at + 2))
        joined.append(shown.substr(0, at + 2));
      joined.append(shown);
      text = std::move(joined);
      shown = Trim(text);
    }
    out.append(buf, std::to_chars(buf, buf + sizeof buf, number++).ptr);
    out += "\r\n";
    AppendTime(out, s);
    out += " --> ";
    AppendTime(out, e);
    out += "\r\n";
    out += shown;
    out += "\r\n\r\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: srt_floor in.srt out.srt\n");
    return 2;
  }
  std::string input;
  if (!ReadAll(argv[1], input)) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<TEntry> entries = Parse(input);
  if (!WriteAll(argv[2], Build(entries, input.size()))) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
