#pragma once
// The class name by which the skin loader picks a control's applier. The
// skinnable controls live in namespace orvo, so their meta-object names read
// "orvo::TImageButton"; the skin file knows them without the namespace.
// Only our own namespace is dropped: a subclass, or a class of the same name
// elsewhere, still does not match.
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace orvo {

inline QString SkinClassName(const QObject *component) {
    QString name = QString::fromLatin1(component->metaObject()->className());
    if (name.startsWith(QLatin1String("orvo::")))
        name.remove(0, 6);
    return name;
}

} // namespace orvo
