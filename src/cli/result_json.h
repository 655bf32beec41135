// The machine-readable form of one analysis, as tarvelin-check --json prints it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "analysis/text_stats.h"

namespace tarvelin {

[[nodiscard]] nlohmann::ordered_json result_to_json(const std::string& file, const AnalysisResult& result);

}  // namespace tarvelin
