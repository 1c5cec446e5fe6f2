#pragma once
// The profile editor's handling of its drop-down lists, shared by its
// classic and modern parts.
#include <QString>

class QComboBox;

namespace orvo {

struct ChoiceList;

// "Profile" + number: the catalogue key of a profile.
QString ProfileKey(int number);
// Replaces the items with the list's; only its index key selects one.
void FillList(QComboBox *combo, const ChoiceList &list);
// Selects the first item equal to text (case matters); without one the
// selection stays.
void SelectEqual(QComboBox *combo, const QString &text);

} // namespace orvo
