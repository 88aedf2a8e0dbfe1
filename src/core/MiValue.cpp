// The values of gdb's machine interface: c-strings, tuples {name=value, ...} and lists [...].
#include "core/MiValue.h"

namespace zelkated {

const MiValue *MiValue::find(std::string_view name) const
{
    for (const MiResult &item : items) {
        if (item.name == name)
            return &item.value;
    }
    return nullptr;
}

std::string_view MiValue::textOf(std::string_view name) const
{
    const MiValue *member = find(name);
    return member && member->kind == Kind::String ? std::string_view(member->text) : std::string_view();
}

} // namespace zelkated
