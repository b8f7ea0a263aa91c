#pragma once
// What the user's language settings say about how numbers are written.

namespace platform {

// The user's decimal separator ('.' when the settings give none, or one longer than a
// character).
char Locale_DecimalSeparator();

}  // namespace platform
