// The machine-readable form of one analysis, as tarvelin-check --json prints it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "analysis/records.h"
#include "verse/verse.h"

namespace tarvelin {

// Writes one JSON object (without a line break) as it is built: the bytes are
// those of an ordered_json dump, but a long text never holds the whole tree.
// A start-up warning goes first among "technical_warnings", where JSON
// readers look for the check's warnings. A verse analysis, when given, is
// the last member, "verse" (null for a null pointer: no lexicon), written a
// line at a time like the rest.
void write_result_json(std::ostream& out, const std::string& file, const AnalysisResult& result,
                       const std::optional<std::u32string>& startup_warning,
                       std::optional<const verse::VerseAnalysis*> verse = std::nullopt);

}  // namespace tarvelin
