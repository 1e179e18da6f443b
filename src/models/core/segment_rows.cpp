#include "models/core/segment_rows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "core/parallel_for.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/sample_memory.h"

namespace kw::models {

SegmentSignalRows::SegmentSignalRows(ZIdCapDataFile& file, const std::vector<std::string>& segments,
                         const std::vector<const char*>& quantities, Shape shape,
                         const std::vector<size_t>& room)
    : quantities_(quantities.size()) {
  CDataTable& table = *file.m_pDataTable;
  rows_.assign(segments.size() * quantities_, nullptr);
  made_.assign(rows_.size(), 0);
  const auto identity = [](const CRow* a, const CRow* b) { return CompareRowIdentity(*a, *b) < 0; };
  std::map<const CRow*, CRow*, decltype(identity)> made(identity);
  std::vector<std::unique_ptr<CRow>> added;
  std::vector<size_t> addedQuantities;
  const size_t frames = static_cast<size_t>(std::max(file.m_FrameCount, 0));
  for (size_t s = 0; s < segments.size(); ++s) {
    for (size_t q = 0; q < quantities_; ++q) {
      const std::string quantity = quantities[q];
      CRow*& row = rows_[s * quantities_ + q];
      row = table.FindSignal(file.GetFileName(), quantity, SignalTypes::KINETIC_KINEMATIC, true, segments[s]);
      if (row != nullptr) continue;
      auto created = std::make_unique<CRow>(file.GetFileName(), quantity, segments[s], SignalTypes::KINETIC_KINEMATIC, 1);
      created->rate = file.GetPointRate();
      created->pointRate = file.GetPointRate();
      made_[s * quantities_ + q] = 1;
      const auto earlier = made.find(created.get());
      if (earlier != made.end()) {
        row = earlier->second;
        continue;
      }
      row = created.get();
      made.emplace(row, row);
      added.push_back(std::move(created));
      addedQuantities.push_back(q);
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
