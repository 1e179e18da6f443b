#include "models/core/segment_rows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/parallel_for.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "data/text_fold.h"

namespace kw::models {

SegmentSignalRows::SegmentSignalRows(ZIdCapDataFile& file, const std::vector<std::string>& segments,
                         const std::vector<const char*>& quantities, Shape shape,
                         const std::vector<size_t>& room)
    : quantities_(quantities.size()) {
  CDataTable& table = *file.m_pDataTable;
  rows_.assign(segments.size() * quantities_, nullptr);
  made_.assign(rows_.size(), 0);
  // Rows of one identity are made once and shared. Two rows have one identity when their
  // quantities do and their segments' names compare equal as the table compares folders, so each
  // quantity and segment is numbered by the first of its kind (segments sorted by name once)
  // rather than each new row compared with the rows made before it.
  const std::vector<std::string> names(quantities.begin(), quantities.end());
  std::vector<CRow> probes;
  probes.reserve(quantities_);
  for (const std::string& name : names) probes.emplace_back(file.GetFileName(), name, "", SignalTypes::KINETIC_KINEMATIC, 1);
  std::vector<size_t> quantityKind(quantities_), quantityOrder(quantities_);
  for (size_t q = 0; q < quantities_; ++q) {
    quantityKind[q] = q;
    for (size_t p = 0; p < q; ++p) {
      if (CompareRowIdentity(probes[p], probes[q]) == 0) {
        quantityKind[q] = quantityKind[p];
        break;
      }
    }
  }
  for (size_t q = 0; q < quantities_; ++q) quantityOrder[q] = q;
  std::stable_sort(quantityOrder.begin(), quantityOrder.end(),
                   [&](size_t a, size_t b) { return CompareRowIdentity(probes[a], probes[b]) < 0; });
  std::vector<size_t> quantityRank(quantities_);
  for (size_t r = 0; r < quantities_; ++r) quantityRank[quantityOrder[r]] = r;
  std::vector<size_t> segmentOrder(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) segmentOrder[i] = i;
  std::stable_sort(segmentOrder.begin(), segmentOrder.end(),
                   [&](size_t a, size_t b) { return kw::data::CompareLowerFold(segments[a], segments[b]) < 0; });
  std::vector<size_t> segmentKind(segments.size()), segmentRank(segments.size());
  for (size_t r = 0; r < segmentOrder.size(); ++r) {
    const size_t i = segmentOrder[r];
    const bool same = r > 0 && kw::data::CompareLowerFold(segments[segmentOrder[r - 1]], segments[i]) == 0;
    segmentKind[i] = same ? segmentKind[segmentOrder[r - 1]] : i;
    segmentRank[i] = r;
  }
  // The row first made for each identity, by the first segment and quantity of its kind.
  std::vector<CRow*> firstMade(rows_.size(), nullptr);
  std::vector<std::unique_ptr<CRow>> added;
  std::vector<size_t> addedQuantities, addedSegments;
  const size_t frames = static_cast<size_t>(std::max(file.m_FrameCount, 0));
  for (size_t s = 0; s < segments.size(); ++s) {
    for (size_t q = 0; q < quantities_; ++q) {
      CRow*& row = rows_[s * quantities_ + q];
      row = table.FindSignal(file.GetFileName(), names[q], SignalTypes::KINETIC_KINEMATIC, true, segments[s]);
      if (row != nullptr) continue;
      made_[s * quantities_ + q] = 1;
      CRow*& first = firstMade[segmentKind[s] * quantities_ + quantityKind[q]];
      if (first != nullptr) {
        row = first;
        continue;
      }
      auto created = std::make_unique<CRow>(file.GetFileName(), names[q], segments[s], SignalTypes::KINETIC_KINEMATIC, 1);
      created->rate = file.GetPointRate();
      created->pointRate = file.GetPointRate();
      row = first = created.get();
      added.push_back(std::move(created));
      addedQuantities.push_back(q);
      addedSegments.push_back(s);
    }
  }
  if (!room.empty()) {
    std::vector<std::pair<std::vector<float>*, size_t>> storage;
    storage.reserve(added.size());
    for (size_t i = 0; i < added.size(); ++i) {
      const size_t perFrame = addedQuantities[i] < room.size() ? room[addedQuantities[i]] : 0;
      storage.emplace_back(&added[i]->samples, perFrame * frames);
    }
    kw::data::ReserveSampleArraysOnAllCores(storage);
  }
  // The new rows' samples, made on the cores there are.
  constexpr size_t kShapeRun = 64;
  kw::core::ParallelFor((added.size() + kShapeRun - 1) / kShapeRun, [&](size_t run) {
    const size_t last = std::min(added.size(), (run + 1) * kShapeRun);
    for (size_t i = run * kShapeRun; i < last; ++i) shape(*added[i], addedQuantities[i], frames);
  });
  // Handed to the table in its order of identities (by quantity, then by segment).
  std::vector<size_t> byIdentity(added.size());
  for (size_t i = 0; i < added.size(); ++i) byIdentity[i] = i;
  std::sort(byIdentity.begin(), byIdentity.end(), [&](size_t a, size_t b) {
    const size_t qa = quantityRank[addedQuantities[a]], qb = quantityRank[addedQuantities[b]];
    return qa != qb ? qa < qb : segmentRank[addedSegments[a]] < segmentRank[addedSegments[b]];
  });
  std::vector<std::unique_ptr<CRow>> sorted(added.size());
  for (size_t i = 0; i < added.size(); ++i) sorted[i] = std::move(added[byIdentity[i]]);
  added = std::move(sorted);
  table.AddSignals(added);
  // A row the table refused (none should be) is looked up as a lookup by name would find it.
  for (const auto& refused : added) {
    if (!refused) continue;
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i] != refused.get()) continue;
      rows_[i] = table.FindSignal(file.GetFileName(), refused->signalName, SignalTypes::KINETIC_KINEMATIC, true,
                                  refused->folder);
      made_[i] = 0;
    }
  }
}

bool SegmentSignalRows::Separate() const {
  std::vector<CRow*> sorted(rows_);
  std::sort(sorted.begin(), sorted.end());
  return (sorted.empty() || sorted.front() != nullptr) && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

}  // namespace kw::models
