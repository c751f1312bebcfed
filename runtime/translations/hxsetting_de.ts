<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>HxSetting</name>
    <message>
        <source>THxSetting.AsVariant cannot accept variant arrays</source>
        <translation>AsVariant akzeptiert keine variant arrays</translation>
    </message>
    <message>
        <source>THxSetting.AsBoolean cannot convert from TDateTime type</source>
        <translation>AsBoolean kann nicht von TDateTime konvertiert werden</translation>
    </message>
    <message>
        <source>THxSetting.AsBoolean cannot convert from TStrings type</source>
        <translation>AsBoolean  kann nicht von tStrings konvertiert werden</translation>
    </message>
    <message>
        <source>THxSetting.AsInteger cannot convert from TDateTime type</source>
        <translation>AsInteger kann nicht von TDateTime konvertiert werden</translation>
    </message>
    <message>
        <source>THxSetting.AsInteger cannot convert from TStrings type</source>
        <translation>AsInteger kann nicht von tStrings konvertiert werden</translation>
    </message>
    <message>
        <source>THxSetting.AsFloat cannot convert from TStrings type</source>
        <translation>AsFloat kann nicht von tStrings konvertiert werden</translation>
    </message>
    <message>
        <source>THxSetting.AsDateTime cannot convert from Boolean type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THxSetting.AsDateTime cannot convert from Integer type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THxSetting.AsDateTime cannot convert from TStrings type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected stream contents</source>
        <translation>Nichtverwendbare Stream-Inhalte</translation>
    </message>
    <message>
        <source>No such setting: &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot change %1 property at run time</source>
        <comment>SoftwareVersion</comment>
        <translation>%1 property kann nicht zur Laufzeit geaendert werdene</translation>
    </message>
    <message>
        <source>Cannot change %1 property at run time</source>
        <translation>%1 property kann nicht zur Laufzeit geaendert werden</translation>
    </message>
    <message>
        <source>Parent must be a TCustomForm descendent</source>
        <translation>Parent muss von tCustomForm abgeleitet sein</translation>
    </message>
    <message>
        <source>Settings information not at current stream location</source>
        <translation>Momentaner Stream beinhaltet keine Einstellungen</translation>
    </message>
    <message>
        <source>Unable to create storage file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save the settings to the storage file &quot;%1&quot;: %2</source>
        <translation>Die Einstellungen konnten nicht in der Speicherdatei &quot;%1&quot; gesichert werden: %2</translation>
    </message>
    <message>
        <source>Settings can only be saved into an open, writable, seekable stream</source>
        <translation>Einstellungen können nur in einen geöffneten, beschreibbaren, positionierbaren Stream gesichert werden</translation>
    </message>
</context>
</TS>
