// The standard classes every scripter has from the start (TStringList).
#pragma once

namespace pascal {

class TPascalScripter;

void AddStandardClasses(TPascalScripter &scripter);

}  // namespace pascal
