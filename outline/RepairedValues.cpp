#include "RepairedValues.h"

#include <map>
#include <string_view>
#include <tuple>

std::vector<RepairedValue> RepairedValues(std::span<const WadRepair> repairs) {
    // A value is named by its record, index and field, as a finding names it.
    using Name = std::tuple<std::string_view, std::int64_t, std::string_view>;
    std::map<Name, std::size_t> seen; // the value's entry in `values`
    std::vector<RepairedValue> values;
    for (std::size_t r = 0; r < repairs.size(); ++r) {
        const WadRepair& repair = repairs[r];
        const auto [place, first] =
            seen.try_emplace(Name{repair.Record, repair.Index, repair.Field}, values.size());
        if (first) values.push_back(RepairedValue{r, repair.OldValue, repair.OldValue});
        RepairedValue& value = values[place->second];
        // A repair made before the line is written is what the line shows;
        // the repairs are listed in the order they are made.
        if (LineShowsRepair(repair.Kind)) value.Shown = repair.NewValue;
        value.Repaired = repair.NewValue;
    }
    return values;
}
