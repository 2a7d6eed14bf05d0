// The object bridge: the scripts see the windows' components, data sets and
// connections through Qt's meta objects.
//
// A member a script names is looked up once per class, without regard to
// letter case: first the table of the old names (Caption, Left, Top, Width,
// Height, Visible, Enabled, Checked, ItemIndex, Text, Hint, Name, Tag, ...) that
// maps them to Qt's, then a Qt property, then an invokable method or slot,
// then a child component of that name. Data sets add FieldByName, the field
// values and the usual moves; connections add Execute.
//
//     pascal::Value v = WrapObject(button);   // Button1.Caption := 'Tamam';
#pragma once

#include "script/PascalValue.h"

#include <QVariant>

class QObject;

// The script value of a Qt object (nil for null). The value follows the object:
// once the object is gone, using it is a script error.
pascal::Value WrapObject(QObject *object);
// The Qt object behind a script value, or null.
QObject *UnwrapObject(const pascal::Value &value);

// Conversions between script values and Qt's.
QVariant ToVariant(const pascal::Value &value);
pascal::Value FromVariant(const QVariant &value);

// The class name scripts see for an object: the designed class it was made as
// ("TcxDBTextEdit"), else its Qt class.
QString ScriptClassName(const QObject *object);
