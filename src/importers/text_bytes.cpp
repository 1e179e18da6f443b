/*
 * Cuts text into lines, fields and numbers, and supplies the bytes of a file, either copied or
 * memory mapped. TextLines hands out views of lines, SplitFields or ReadRowValues cut a line
 * further, and the float parsers try a quick decimal path before the general cell rule. FileText
 * maps files of 1 MiB and more and enters each mapping in a process-wide table that the SIGBUS
 * handler searches. Views stay valid only as long as the bytes behind them, for FileText until
 * Close or the next Open.
 */
#include "importers/text_bytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include "core/file_cells.h"
#include "platform/file_access.h"
#include "platform/files_read.h"

namespace kw::importers {

namespace {

// Compares bytes directly, so the locale has no say and the bytes of a UTF-8 letter are never
// taken for blanks.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Only the 26 ASCII letters change case; bytes above 0x7F pass as they are, so accented letters
// match only in the same case.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Gathers the digits as one integer and counts those after the point: "-12.375" becomes mantissa
// 12375 with fraction 3, negated. The value is written only on success.
bool ParsePlainDecimal(const char* first, const char* last, float& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  if (p == last || *p < '0' || *p > '9') return false;
  uint64_t mantissa = 0;
  int digits = 0;
  while (p < last && *p >= '0' && *p <= '9') {
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    ++digits;
  }
  int fraction = 0;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && *p >= '0' && *p <= '9') {
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
      ++fraction;
    }
  }
  // The mantissa may have wrapped on a longer run of digits, which is harmless for an unsigned
  // type because such a run is refused here. Leading zeros count toward the 18.
  if (p != last || digits + fraction > 18) return false;
  return DecimalToFloat(mantissa, fraction, negative, value);
}

std::string_view TrimmedView(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

size_t CountLineEnds(std::string_view text) {
  size_t count = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
    ++count;
    p = static_cast<const char*>(lf) + 1;
  }
  return count;
}

TextLines::TextLines(std::string_view text) : text_(text) {
  if (text_.size() >= 3 && static_cast<unsigned char>(text_[0]) == 0xEF &&
      static_cast<unsigned char>(text_[1]) == 0xBB && static_cast<unsigned char>(text_[2]) == 0xBF) {
    start_ = 3;
  }
  // Rewind goes back to start_ too, so the byte-order mark stays skipped on a second pass.
  pos_ = start_;
}

bool TextLines::NextRaw(std::string_view& line) {
  line = {};
  if (pos_ >= text_.size()) return false;
  const char* base = text_.data();
  const size_t size = text_.size();
  // A line ends at the first CR or LF: memchr finds the LF, then the CR before it (if any). The
  // LF found is kept while the lines walk up to it, so a text of CR ends is searched once.
  if (pos_ < lfFrom_ || pos_ > lf_) {
    // The initial lfFrom_ of 1 and lf_ of 0 make one of the two tests true for any position, so
    // the first call searches. After a rewind to before lfFrom_ the search is made again.
    const void* lf = std::memchr(base + pos_, '\n', size - pos_);
    lfFrom_ = pos_;
    lf_ = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - base) : size;
  }
  size_t end = lf_;
  if (const void* cr = std::memchr(base + pos_, '\r', end - pos_); cr != nullptr)
    end = static_cast<size_t>(static_cast<const char*>(cr) - base);
  line = TrimmedView(text_.substr(pos_, end - pos_));
  // A CR followed by LF counts as one end: in "a\r\nb" the CR at 1 ends the line, end moves to 2
  // and the next line starts at 3. Without this step NextRaw would report an empty line between
  // the two.
  if (end < size && base[end] == '\r' && end + 1 < size && base[end + 1] == '\n') ++end;
  pos_ = end < size ? end + 1 : size;
  return true;
}

// Skips lines that are empty after trimming; lines_ grows only here, not in NextRaw.
bool TextLines::Next(std::string_view& line) {
  while (NextRaw(line)) {
    if (!line.empty()) {
      ++lines_;
      return true;
    }
  }
  return false;
}

namespace {

bool IsFieldEnd(const char* q, const char* end) {
  return q == end || *q == '\t' || *q == ' ';
}

// The plain decimal of a short field ("-11", "582", "0.000000", "1234.56789") read digit by digit
// in one pass; null when the field is another form (the caller reads it the general way).
inline const char* ReadShortDecimal(const char* p, const char* end, float& value) {
  // The first byte is read without a test, so the caller must pass p < end.
  const char* q = p;
  const bool negative = *q == '-';
  q += negative ? 1 : 0;
  uint64_t mantissa = 0;
  const char* digits = q;
  // A byte below '0' wraps to a large unsigned value, so one comparison tests both ends of the
  // digit range.
  while (q < end && static_cast<unsigned char>(*q - '0') < 10)
    mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
  const ptrdiff_t whole = q - digits;
  if (whole == 0 || whole > 18) return nullptr;
  int fraction = 0;
  if (q < end && *q == '.') {
    const char* first = ++q;
    // Whole and fractional digits share the limit of 18. A digit left over stops at the field end
    // test below and sends the field to the general reading. "1234.56789" gives mantissa 123456789
    // and fraction 5.
    while (q < end && static_cast<unsigned char>(*q - '0') < 10 && q - first < 18 - whole)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
    fraction = static_cast<int>(q - first);
  }
  if (!IsFieldEnd(q, end) || !DecimalToFloat(mantissa, fraction, negative, value)) return nullptr;
  return q;
}

}  // namespace

size_t ReadRowValues(std::string_view line, size_t count, float* values, CellKind* cells) {
  const char* p = line.data();
  const char* const end = p + line.size();
  size_t n = 0;
  while (p < end && n < count) {
    const char* q = ReadShortDecimal(p, end, values[n]);
    if (q != nullptr) {
      cells[n] = CellKind::number;
    } else {
      q = ReadFieldValue(p, end, values[n], cells[n]);
    }
    ++n;
    // A run of blanks separates once, and once more for every tab after its first.
    int tabs = 0;
    while (q < end && (*q == ' ' || *q == '\t')) tabs += *q++ == '\t';
    // "1\t\t2" has two tabs in its run, so one empty cell goes between the numbers and n ends at
    // 3. The values entry of such a cell is not written, so callers must look at cells first.
    for (int extra = 1; extra < tabs && n < count; ++extra) cells[n++] = CellKind::empty;
    p = q;
  }
  return n;
}

void SplitFields(std::string_view line, FieldSplit split, std::vector<std::string_view>& fields) {
  fields.clear();
  // Trimming takes leading and trailing tabs as well, so empty fields at either end of a line are
  // not reported.
  line = TrimmedView(line);
  if (line.empty()) return;
  const char* p = line.data();
  const size_t n = line.size();
  if (split == FieldSplit::tabsOnly) {
    size_t start = 0;
    // Runs one step past the last character so that the end of the line closes the last field as a
    // tab would: "a b\t\tc" gives "a b", an empty field and "c".
    for (size_t i = 0; i <= n; ++i) {
      if (i == n || p[i] == '\t') {
        fields.push_back(TrimmedView(line.substr(start, i - start)));
        start = i + 1;
      }
    }
    return;
  }
  size_t i = 0;
  while (i < n) {
    const size_t start = i;
    while (i < n && p[i] != ' ' && p[i] != '\t') ++i;
    fields.push_back(line.substr(start, i - start));
    if (i >= n) break;
    int tabs = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t')) tabs += p[i++] == '\t';
    for (int extra = 1; extra < tabs; ++extra) fields.push_back({});
  }
}

// Empty fields between filled ones still count: "a", "", "b", "" gives 3.
size_t CountFilledFields(const std::vector<std::string_view>& fields) {
  size_t count = fields.size();
  while (count > 0 && fields[count - 1].empty()) --count;
  return count;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // Written as a sum because text.size() - part.size() would wrap when the part is longer than the
  // text.
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

std::string UpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string LowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool ParseNumber(std::string_view field, double& value) {
  return kw::core::ReadFileCell(field, value) == kw::core::FileCell::number;
}

bool ParseFloat(std::string_view field, float& value) {
  // The quick path takes the field as it stands; blanks, quotes, a plus sign or an exponent make
  // it fail and leave the field to the cell rule.
  return ParsePlainDecimal(field.data(), field.data() + field.size(), value) ||
         kw::core::ReadFileCell(field, value) == kw::core::FileCell::number;
}

bool ParseInteger(std::string_view field, int64_t& value) {
  double number = 0.0;
  // A double holds each int32 exactly, so testing for a fraction and the range first makes the
  // cast below exact. "487.0" passes, "487.5" does not, and value is left alone on failure.
  if (!ParseNumber(field, number) || number != std::floor(number) || number < -2147483648.0 ||
      number > 2147483647.0) {
    return false;
  }
  value = static_cast<int64_t>(number);
  return true;
}

double LeadingNumber(std::string_view field) {
  field = TrimmedView(field);
  if (!field.empty() && field.front() == '"') field = TrimmedView(field.substr(1));
  // std::from_chars accepts a minus but no plus, so a leading plus is stepped over here.
  size_t first = !field.empty() && field[0] == '+' ? 1 : 0;
  double value = 0.0;
  // Fields the readers keep as their leading number (an MVNX segment id, an ANC file generation), for
  // which no reader refuses a file.
  const auto result =  // not the number rule: as said above
      std::from_chars(field.data() + first, field.data() + field.size(), value, std::chars_format::general);
  // Covers a field with no number, one out of range, and the words "inf" and "nan", which
  // std::from_chars reads as values.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

int32_t LeadingInt32(std::string_view field) {
  // Clamped while still a double, because casting an out-of-range double to int32_t is undefined:
  // "3e9" gives 2147483647 and "-7.9" gives -7. LeadingNumber does not return NaN, so the clamp is
  // well defined.
  return static_cast<int32_t>(std::clamp(std::trunc(LeadingNumber(field)), -2147483648.0, 2147483647.0));
}

namespace {

// The mapped files whose reads are guarded: a bus error at an address inside one (its file was
// shortened under the mapping) replaces the mapping from that page on with zero pages and marks it
// cut; any other bus error goes where it went before.
struct GuardedMapping {
  // Zero marks a free place, so this field decides whether the other two mean anything.
  std::atomic<uintptr_t> base{0};
  std::atomic<size_t> size{0};
  std::atomic<bool> cut{false};
};
constexpr int kGuardedMappings = 64;
GuardedMapping g_guarded[kGuardedMappings];
struct sigaction g_previousBusAction {};
uintptr_t g_pageSize = 4096;

// Runs inside a signal, possibly in the middle of any other code, so the search uses only atomics
// and takes no lock.
void OnBusError(int number, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (GuardedMapping& g : g_guarded) {
    const uintptr_t base = g.base.load(std::memory_order_acquire);
    const size_t size = g.size.load(std::memory_order_acquire);
    if (base == 0 || address < base || address - base >= size) continue;
    // Rounds down to the page start; with pages of 4096 bytes, 0x12345 becomes 0x12000. This
    // cannot fall before base, since mmap returns page-aligned addresses.
    const uintptr_t page = address & ~(g_pageSize - 1);
    // MAP_FIXED puts the zero pages at the same addresses, so views already handed out stay valid
    // and the later munmap covers old and new pages alike.
    void* zeros = ::mmap(reinterpret_cast<void*>(page), base + size - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != MAP_FAILED) {
      g.cut.store(true, std::memory_order_release);
      return;  // the read is made again, of a zero byte
    }
    break;
  }
  const struct sigaction& before = g_previousBusAction;
  // The flag tells which of the two handler forms the earlier action holds; calling the wrong one
  // would pass the wrong arguments.
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
    before.sa_sigaction(number, info, context);
    return;
  }
  // SIG_DFL and SIG_IGN are markers, not functions, and must not be called; both go on to the
  // default action below.
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler != nullptr) {
    before.sa_handler(number);
    return;
  }
  // The default action: the fault, made again, ends the process as it would have.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGBUS, &standard, nullptr);
}

void InstallBusErrorGuard() {
  static std::once_flag once;
  // Installing twice would store OnBusError as its own predecessor, and a bus error outside the
  // mappings would then call it without end.
  std::call_once(once, [] {
    // Set before the handler goes in, because the handler rounds addresses with it.
    g_pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previousBusAction);
  });
}

// Guards the claiming and freeing of places between threads. The handler must not take it: it
// could interrupt the thread that holds it and wait forever.
std::mutex g_guardPlaces;

// A free place among the guarded mappings for [base, base + size); -1 when all are taken (the
// file is then read into memory instead).
int GuardMapping(void* base, size_t size) {
  InstallBusErrorGuard();
  const std::lock_guard<std::mutex> lock(g_guardPlaces);
  for (int i = 0; i < kGuardedMappings; ++i) {
    if (g_guarded[i].base.load(std::memory_order_relaxed) != 0) continue;
    // Size and cut are stored first and base last with release order, so a handler that sees the
    // new base also sees the size that belongs to it.
    g_guarded[i].size.store(size, std::memory_order_relaxed);
    g_guarded[i].cut.store(false, std::memory_order_relaxed);
    g_guarded[i].base.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
    return i;
  }
  return -1;
}

void UnguardMapping(int place) {
  const std::lock_guard<std::mutex> lock(g_guardPlaces);
  g_guarded[place].base.store(0, std::memory_order_release);
}

}  // namespace

FileText::~FileText() {
  Close();
}

bool FileText::Open(const std::filesystem::path& path, std::string& error, uint64_t limit) {
  // Closing first means that a failed Open leaves an empty view, not the earlier text.
  Close();
  std::error_code code;
  if (const std::string why = kw::platform::WhyFileUnreadable(path.string()); !why.empty()) {
    error = "it " + why;
    return false;
  }
  // An error here is not reported at once; the mapping is skipped and ReadFileBytes gives the
  // reason.
  const uint64_t size = std::filesystem::file_size(path, code);
  if (!code && size > limit) {
    error = "it is larger than the importers read";
    return false;
  }
  // Small files, and files that cannot be mapped (or guarded), are read.
  if (!code && size >= (uint64_t{1} << 20)) {
    const int fd = kw::platform::OpenInputDescriptor(path.string());
    if (fd >= 0) {
      void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
      // The mapping is used only once it has a place in the table; otherwise it is undone below
      // and the file is read into memory.
      const int guard = p != MAP_FAILED ? GuardMapping(p, static_cast<size_t>(size)) : -1;
      if (guard >= 0) {
        ::madvise(p, static_cast<size_t>(size), MADV_SEQUENTIAL);
        mapped_ = p;
        mappedSize_ = static_cast<size_t>(size);
        fd_ = fd;
        guard_ = guard;
        view_ = std::string_view(static_cast<const char*>(p), mappedSize_);
        return true;
      }
      if (p != MAP_FAILED) ::munmap(p, static_cast<size_t>(size));
      ::close(fd);
    }
  }
  if (!ReadFileBytes(path, read_, error, limit)) return false;
  // Set after the read, since filling read_ may move its storage.
  view_ = read_;
  return true;
}

// Must be asked before Close, which forgets the mapping and with it the answer. For a text read
// into memory it is false, as ReadFileBytes has already refused a short read.
bool FileText::Shortened(std::string& reason) const {
  uint64_t now = 0;
  bool shortened = false;
  uint64_t was = mappedSize_;
  if (mapped_ != nullptr) {
    struct stat info {};
    const bool sized = fd_ >= 0 && ::fstat(fd_, &info) == 0;
    now = sized ? static_cast<uint64_t>(info.st_size) : 0;
    // The cut flag also catches a file that shrank, faulted and grew back, which its present size
    // would hide.
    shortened = (guard_ >= 0 && g_guarded[guard_].cut.load(std::memory_order_acquire)) || (sized && now < was);
  }
  if (shortened)
    reason = "it was shortened while it was read (from " + std::to_string(was) + " bytes to " + std::to_string(now) +
             "); read it again once it is written whole";
  return shortened;
}

void FileText::Release(const char* p) {
  if (mapped_ == nullptr) return;
  const char* base = static_cast<const char*>(mapped_);
  // A pointer at the very start has nothing before it, and one outside the mapping is ignored.
  if (p <= base || p > base + mappedSize_) return;
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const bool whole = p == base + mappedSize_;
  // Rounded down because the page holding p is still in use and madvise needs a page-aligned start
  // for the next call: p at 10000 with pages of 4096 gives back 8192 bytes.
  const size_t upTo = whole ? mappedSize_ : static_cast<size_t>(p - base) / page * page;
  if (upTo <= released_) return;
  ::madvise(static_cast<char*>(mapped_) + released_, upTo - released_, MADV_DONTNEED);
  // Given back whole, the text is read again from its start.
  released_ = whole ? 0 : upTo;
}

void FileText::Close() {
  // The place is freed before munmap. In the other order the system could reuse the addresses for
  // something else, and a bus error there would be covered with zero pages.
  if (guard_ >= 0) UnguardMapping(guard_);
  guard_ = -1;
  if (mapped_ != nullptr) ::munmap(mapped_, mappedSize_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  mapped_ = nullptr;
  mappedSize_ = released_ = 0;
  // Swapping with a temporary frees the storage, while clear() would keep the capacity of a large
  // text.
  std::string().swap(read_);
  view_ = {};
}

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error, uint64_t limit) {
  bytes.clear();
  std::error_code code;
  if (const std::string why = kw::platform::WhyFileUnreadable(path.string()); !why.empty()) {
    error = "it " + why;
    return false;
  }
  const uint64_t size = std::filesystem::file_size(path, code);
  if (code) {
    error = "its size cannot be read";
    return false;
  }
  if (size > limit) {
    error = "it is larger than the importers read";
    return false;
  }
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) {
    error = "it cannot be opened for reading";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  // An empty file succeeds without a read. Bytes added after the size was taken are left out.
  if (size > 0 && !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    const auto got = static_cast<uint64_t>(std::max<std::streamsize>(in.gcount(), 0));
    // No partial text is left for a caller that overlooks the result.
    bytes.clear();
    error = "it was shortened while it was read (from " + std::to_string(size) + " bytes to " + std::to_string(got) +
            "); read it again once it is written whole";
    return false;
  }
  return true;
}

}  // namespace kw::importers
