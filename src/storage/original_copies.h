// The bytes of an author's file as they were before the window first wrote
// over them, where the text was read in an encoding the author never
// confirmed: a wrong guess must not cost the original.
#pragma once

#include <filesystem>
#include <string_view>

#include "storage/local_time.h"

namespace tarvelin {

// Writes the bytes to "<file_name>-<time>" in the folder (created private,
// 0700), a file of its own (0600), never replacing an earlier copy: a second
// one in the same second gets "-2", "-3"… Returns the copy's path. Throws
// StorageError with a Russian description.
[[nodiscard]] std::filesystem::path keep_original_copy(const std::filesystem::path& folder,
                                                       const std::filesystem::path& file_name, std::string_view bytes,
                                                       const LocalDateTime& time);

}  // namespace tarvelin
