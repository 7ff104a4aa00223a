#pragma once

// Texts every product description of the mixer shares.
namespace PluginsFilters {

inline constexpr const char* ProductMaker = "Quillfen Audio";
inline constexpr const char* ProductVersion = "2.54";
inline constexpr const char* ProductLegalNotice = "Copyright Quillfen Audio. All rights reserved.";

} // namespace PluginsFilters
