#pragma once
// The two tone sequences of the suite, as music-macro strings.
#include <string_view>

namespace console {

inline constexpr std::string_view kBeepError = "L64O3AFA";  // errors, refusals, warnings
inline constexpr std::string_view kBeepNotice = "L44O6B";   // a form taken into its record

// Plays a music-macro string: the terminal bell, or nothing with VLTR_SOUND=off.
void PlayTones(std::string_view music);
inline void BeepError() { PlayTones(kBeepError); }
inline void BeepNotice() { PlayTones(kBeepNotice); }

}  // namespace console
