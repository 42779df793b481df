// LIST and DISPLAY: one line of text per record in scope, handed to a sink
// (the console, a printer, a file).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/ops/aggregate.h"
#include "tables/ops/scope.h"

namespace vk {

using LineSink = std::function<void(std::string_view)>;

struct ListColumn {
    std::string heading;
    ValueOf value;
};

// The columns of LIST without a field list: every field of the current
// area, a memo field shown as "Memo".
std::vector<ListColumn> field_columns(Runtime& rt);

// One line per record: unless `off`, the record number in seven columns and
// a "*" for a deleted record, then the values in their display form, one
// blank apart. With `headings` a first line names the columns, each padded
// to its field's width. LIST's default scope is ALL, DISPLAY's the current
// record (the caller says which).
void list_records(Runtime& rt, const Scope& s, Scope::Kind fallback, const std::vector<ListColumn>& columns, bool off,
                  bool headings, const LineSink& out);

}  // namespace vk
