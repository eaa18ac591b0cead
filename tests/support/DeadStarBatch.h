// The end-of-level records of every star on a grid and the batch that hands them to the
// animations, as the controller builds them when a level ends. A header only and free of
// the test framework, so that the benchmarks use it as the tests do.
#pragma once

#include <cstdint>
#include <vector>

#include "board/BoardDefine.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/MathEliminate.h"

namespace glimmer_test {

// The batch's list points into the records, so the pair is built in place and never copied.
struct DeadStarBatch {
  std::vector<sElement_Dead> records;  // one a star, in the grid's order of ids
  sAllDeadData data;                   // the same stars in reading order, no callback

  explicit DeadStarBatch(const CElementMgr* grid) {
    std::vector<int32_t> ids;
    grid->GetAllNode(ids);
    records.reserve(ids.size());
    for (int32_t id : ids) {
      const CElement* star = grid->GetNode(id);
      sElement_Dead d;
      d.id = id;
      d.x = star->GetCoord().x;
      d.y = star->GetCoord().y;
      d.value = star->GetValue();
      records.push_back(d);
    }
    for (sElement_Dead& d : records) data.list.push_back(&d);
    CMathEliminate::GetEleListSort(data.list);
  }
  DeadStarBatch(const DeadStarBatch&) = delete;
  DeadStarBatch& operator=(const DeadStarBatch&) = delete;
};

}  // namespace glimmer_test
