// The window classes of this library that scripts and stored rows open by
// class name (ShowStdFormByName).
#pragma once

void RegisterStdFormClasses();
