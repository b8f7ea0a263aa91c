#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

namespace platform {

char Locale_DecimalSeparator()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (!user)
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char c = radix && radix[0] && !radix[1] ? radix[0] : '.';
    freelocale(user);
    return c;
}

}  // namespace platform
