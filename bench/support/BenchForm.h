#pragma once

// The form the location benchmarks save and restore: "BenchForm" with Count
// spin boxes, each bound to one setting ("Spin<i>.Value"), and nothing of the
// form's own state kept. Next to it what a hand-written peer keeps: the
// QMetaProperty of "value", looked up once.

#include "THxFormSettings.h"

#include <QList>
#include <QMetaProperty>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace hxbench {

class BenchForm : public QWidget
{
public:
    explicit BenchForm(int Count, HxSetting::THxSaveLocationType Location = HxSetting::hxslStream)
    {
        setObjectName(QStringLiteral("BenchForm"));
        QStringList list;
        for (int i = 0; i < Count; ++i) {
            auto *spin = new QSpinBox(this);
            spin->setObjectName(QStringLiteral("Spin%1").arg(i));
            spin->setRange(0, 1 << 30);
            Spins.append(spin);
            list << QString() << spin->objectName() + QStringLiteral(".Value") << QString()
                 << QStringLiteral("False");
        }
        Settings = new HxSetting::THxFormSettings(this);
        Settings->setObjectName(QStringLiteral("fstBench"));
        Settings->setCompanyName(QStringLiteral("HxBench"));
        Settings->setSaveLocation(Location);
        Settings->setFormSaveOpt({});
        Settings->setSettings(list);
    }
    // Nothing is saved when the form goes.
    ~BenchForm() override { Settings->AssignSaveLocation(HxSetting::hxslStream); }

    // Gives every spin box a value of its own that differs from Seed's neighbours.
    void Change(int Seed)
    {
        for (int i = 0; i < Spins.size(); ++i)
            Spins.at(i)->setValue((Seed + i + 1) & ((1 << 30) - 1));
    }

    QList<QSpinBox *> Spins;
    HxSetting::THxFormSettings *Settings;
};

// The property a hand-written peer reads and writes, resolved once.
inline QMetaProperty SpinValueProperty()
{
    const QMetaObject &meta = QSpinBox::staticMetaObject;
    return meta.property(meta.indexOfProperty("value"));
}

} // namespace hxbench
