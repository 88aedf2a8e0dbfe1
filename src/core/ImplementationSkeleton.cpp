// The first text of a missing implementation module: each procedure its definition declares, with an empty body.
#include "core/ImplementationSkeleton.h"

namespace zelkated {

std::string implementationSkeleton(const Modula2Module &definition)
{
    std::string text = "IMPLEMENTATION MODULE " + definition.name + ";\n\n";
    for (const Modula2Declaration &declaration : definition.exports()) {
        if (declaration.kind != Modula2Declaration::Kind::Procedure)
            continue;
        text += "PROCEDURE " + declaration.name + declaration.parameters + ";\nBEGIN\nEND " + declaration.name + ";\n\n";
    }
    text += "END " + definition.name + ".\n";
    return text;
}

} // namespace zelkated
