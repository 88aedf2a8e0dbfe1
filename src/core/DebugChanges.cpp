// What changed between two stops of a debugged program: the variables and watches to show in another colour.
#include "core/DebugChanges.h"

#include <algorithm>

namespace zelkated {
namespace {

// Matches by name at each level and descends only into a matched pair, so a variable without a
// namesake in before keeps its mark, and so do its children.
void markVariables(std::vector<DebugVariable> &now, const std::vector<DebugVariable> &before)
{
    for (DebugVariable &variable : now) {
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const DebugVariable &old) { return old.name == variable.name; });
        if (was == before.end())
            continue;
        // A record and its fields are compared separately: when field x goes from "1" to "2", x is
        // marked whatever the record's own value says.
        variable.changed = was->value != variable.value;
        markVariables(variable.children, was->children);
    }
}

DebugFrame selectedFrame(const DebugSnapshot &snapshot)
{
    const int level = snapshot.selectedFrame;
    // An index outside frames, as when the list is empty, yields a frame with empty names instead
    // of reading past the end.
    return level >= 0 && level < int(snapshot.frames.size()) ? snapshot.frames[level] : DebugFrame();
}

} // namespace

void markChanges(DebugSnapshot &now, const DebugSnapshot &before)
{
    const DebugFrame frame = selectedFrame(now), frameBefore = selectedFrame(before);
    if (frame.function == frameBefore.function)
        markVariables(now.locals, before.locals);
    if (frame.file == frameBefore.file)
        markVariables(now.moduleVariables, before.moduleVariables);
    for (DebugWatch &watch : now.watches) {
        for (const DebugWatch &old : before.watches) {
            // A failed watch holds a message in value, so it is not compared with a real value.
            if (old.expression == watch.expression)
                watch.changed = !watch.failed && !old.failed && old.value != watch.value;
        }
    }
}

} // namespace zelkated
