#pragma once

#include <memory>

#include "80.Obj/00/LineTrackVar.h"
#include "88.Managers/CSVMgr/CSVDocument.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "90.Utility/tstring.h"

namespace tdl {

// One loaded CSV table: its file's stream, its parsed document, the path text it was loaded
// from and its reading position, the line the next sequential read returns (negative: no
// position).
struct TableInfo {
    static constexpr int kNoPosition = -1;

    // The document's cells are views of the stream's bytes: it is kept while they are read.
    std::shared_ptr<const NStream> stream;
    std::unique_ptr<CSVDocument> reader;
    tstring filepath;
    LineTrackVar<int> next_line_to_read{kNoPosition};
};

}  // namespace tdl
