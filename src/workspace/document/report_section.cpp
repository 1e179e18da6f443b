/*
 * Reads and writes a report's page list, texts, footer options and page sizes, with one record
 * order for archives and raw streams. g_reportPageOffset chooses how pages are read: at 0 they
 * replace the present ones and the old report items are removed, while above 0 they are appended
 * behind them. The offset must therefore be set before the read. Counts from the file are bounded
 * before any list grows, and lists grow without being shortened to the file's count.
 */
#include "workspace/document/report_section.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/raw_stream.h"
#include "platform/archive.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "core/record_io.h"

CReport* g_pReport = nullptr;
int32_t g_reportPageOffset = 0;

int32_t OffsetReportPage(int32_t page) {
  // The sum is taken in 64 bits because it can leave the 32-bit range: page 2147483647 with offset
  // 3 is clamped back to 2147483647.
  const int64_t moved = static_cast<int64_t>(page) + g_reportPageOffset;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

namespace {
constexpr int32_t kPagesTag = 20000712;
constexpr int32_t kTitleTag = 20000731;
constexpr int32_t kTextsTag = 20010322;
constexpr int32_t kFooterTag = 20011206;
constexpr int32_t kModesTag = 20080729;
// The smallest record: tag, type code and a 32-bit value.
constexpr uint64_t kMinimumRecordBytes = 10;


// Reads a count and bounds it by the records the bytes left can hold.
int32_t ReadBoundedCount(RecordIo& io, int32_t version, int32_t tag, uint64_t recordsPerEntry, const char* what) {
  int32_t count = 0;
  io.ReadInt(version, tag, count);
  if (count <= 0) return 0;
  if (!io.HoldsCount(what, count, recordsPerEntry * kMinimumRecordBytes)) return 0;
  return count;
}

bool IsWorkspaceReportItem(const KWObject& object) {
  return dynamic_cast<const IWorkspaceReportItem*>(&object) != nullptr;
}

ReportPageItemRule g_reportPageItemRule = IsWorkspaceReportItem;

void RemoveReportItems(CObjList* list) {
  if (list == nullptr) return;
  // Goes from the end so that a removal does not shift the items still to be visited.
  for (int32_t i = list->GetSize() - 1; i >= 0; --i) {
    const KWObject* object = list->GetAt(i);
    if (object != nullptr && g_reportPageItemRule(*object)) list->RemoveAt(i);
  }
}

template <class T>
void GrowTo(std::vector<T>& list, size_t size) {
  if (list.size() < size) list.resize(size);
}
}  // namespace

#include "workspace/document/document_globals.h"

void SetReportPageItemRule(ReportPageItemRule rule) {
  // Null brings back the default rule, so the pointer can be called without a check.
  g_reportPageItemRule = rule != nullptr ? rule : IsWorkspaceReportItem;
}

void CReport::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io);
}

void CReport::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io);
}

void CReport::ClearItemReferences() {
  // Both lists keep one entry, index 0, as a placeholder; the first appended page of a template is
  // dropped for the same reason.
  pageItemCounts.assign(1, 0);
  pageTitles.assign(1, std::string());
}

void CReport::SerializeRecords(RecordIo& io) {
  // The version record comes first in both directions; reading depends on the m_FileVersion it
  // leaves.
  if (!io.SerializeVersion(*this)) return;
  if (io.IsStoring()) {
    io.WriteInt(kPagesTag, static_cast<int32_t>(pageTitles.size()));
    for (size_t i = 0; i < pageTitles.size(); ++i) {
      // The title list sets the number of pages; a page without an item count is written as 0.
      io.WriteInt(kPagesTag, i < pageItemCounts.size() ? pageItemCounts[i] : 0);
      io.WriteString(kTitleTag, pageTitles[i]);
    }
    for (const std::string& text : reportTexts) io.WriteString(kTextsTag, text);
    io.WriteString(kFooterTag, pageTagLine2);
    io.WriteString(kFooterTag, pageTagLine3);
    io.WriteString(kFooterTag, pageTagLine4);
    io.WriteBool(kFooterTag, omitFooterOnFirstPage);
    io.WriteBool(kFooterTag, showPageNumbers);
    io.WriteInt(kFooterTag, pageNumberPosition);
    io.WriteInt(kFooterTag, pageNumberAlignment);
    io.WriteInt(kFooterTag, pageNumberFormat);
    io.WriteInt(kModesTag, static_cast<int32_t>(modePageRects.size()));
    for (const ReportPageRect& r : modePageRects) {
      // The order is bottom, top, left, right, unlike the struct's declaration; the reader must
      // keep to the same order.
      io.WriteLong(kModesTag, r.bottom);
      io.WriteLong(kModesTag, r.top);
      io.WriteLong(kModesTag, r.left);
      io.WriteLong(kModesTag, r.right);
    }
    io.WriteInt(kModesTag, static_cast<int32_t>(modeLandscape.size()));
    // Only the landscape flags are stored; reading derives modePortrait from them.
    for (bool landscape : modeLandscape) io.WriteBool(kModesTag, landscape);
    return;
  }

  const int32_t version = m_FileVersion;
  const int32_t pages = ReadBoundedCount(io, version, kPagesTag, 2, "pages");
  if (pages > 0) {
    if (g_reportPageOffset == 0) {
      RemoveReportItems(g_pObjList);
      ClearItemReferences();
    }
    for (int32_t i = 0; i < pages && !io.Failed(); ++i) {
      int32_t count = 0;
      std::string title;
      io.ReadInt(version, kPagesTag, count);
      io.ReadString(version, kTitleTag, title);
      // Skipped only after both records are read, so the stream stays in step. With offset 3 and 3
      // pages in the file, entry 0 is dropped and entries 1 and 2 land at 4 and 5, growing the
      // lists to 6.
      if (g_reportPageOffset > 0 && i == 0) continue;
      const size_t page = static_cast<size_t>(g_reportPageOffset) + static_cast<size_t>(i);
      GrowTo(pageItemCounts, page + 1);
      GrowTo(pageTitles, page + 1);
      pageItemCounts[page] = count;
      pageTitles[page] = title;
    }
    for (std::string& text : reportTexts) io.ReadString(version, kTextsTag, text);
  } else {
    // The writer stores the four texts whatever the page count, so they are read past here to
    // reach the footer records; the report keeps its own texts.
    for (int i = 0; i < 4; ++i) {
      std::string dropped;
      io.ReadString(version, kTextsTag, dropped);
    }
  }
  io.ReadString(version, kFooterTag, pageTagLine2);
  io.ReadString(version, kFooterTag, pageTagLine3);
  io.ReadString(version, kFooterTag, pageTagLine4);
  io.ReadBool(version, kFooterTag, omitFooterOnFirstPage);
  io.ReadBool(version, kFooterTag, showPageNumbers);
  io.ReadInt(version, kFooterTag, pageNumberPosition);
  io.ReadInt(version, kFooterTag, pageNumberAlignment);
  io.ReadInt(version, kFooterTag, pageNumberFormat);

  // A list already longer than the file's keeps its remaining rectangles.
  const int32_t rects = ReadBoundedCount(io, version, kModesTag, 4, "page sizes");
  GrowTo(modePageRects, static_cast<size_t>(rects));
  for (int32_t i = 0; i < rects && !io.Failed(); ++i) {
    ReportPageRect& r = modePageRects[static_cast<size_t>(i)];
    io.ReadLong(version, kModesTag, r.bottom);
    io.ReadLong(version, kModesTag, r.top);
    io.ReadLong(version, kModesTag, r.left);
    io.ReadLong(version, kModesTag, r.right);
    // Sides from -1000000 to 1000000 pass and 1000001 is refused. The break leaves only this
    // check; the outer loop ends through io.Failed().
    for (const int32_t v : {r.bottom, r.top, r.left, r.right})
      if (!HoldsReportPageUnits(v)) {
        io.Refuse("the page size " + std::to_string(i) + " of the report has a side at " + std::to_string(v) +
                  " units, past the largest, " + std::to_string(kLargestReportPageUnits) + " either way");
        break;
      }
  }
  const int32_t flags = ReadBoundedCount(io, version, kModesTag, 1, "page orientations");
  GrowTo(modeLandscape, static_cast<size_t>(flags));
  // Sized together with modeLandscape, since the loop writes both at the same index.
  GrowTo(modePortrait, static_cast<size_t>(flags));
  for (int32_t i = 0; i < flags && !io.Failed(); ++i) {
    // vector<bool> cannot give out a bool reference, so the value goes through a local that starts
    // with the present flag.
    bool landscape = modeLandscape[static_cast<size_t>(i)];
    io.ReadBool(version, kModesTag, landscape);
    modeLandscape[static_cast<size_t>(i)] = landscape;
    modePortrait[static_cast<size_t>(i)] = !landscape;
  }
}
