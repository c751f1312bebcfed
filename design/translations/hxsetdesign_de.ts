<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>HxSetDesign</name>
    <message>
        <source>Registry HKEY: the registry root the settings are kept under, the current user&apos;s or the local machine&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company Name: the first part of the registry key the settings are kept under. Left empty, it is left out of the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Name: the part of the registry key after the company name. Left empty, it is left out of the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Version: the part of the registry key after the software name. Left empty, it is left out of the key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General: where the settings are saved and under which names.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length: how many recently used files the menu lists (0 to 9). With 0 the list is switched off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu Item: the menu the recently used files are appended to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Path: each file is listed with its whole path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename Only: each file is listed by its name alone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abbreviated Path: long paths are shortened in the middle to fit the display width.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Width: the width in pixels an abbreviated path may take in the menu (100 to 300). Drag the right edge of the sample to adjust it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MRU Options: the list of most recently used files shown in a menu.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left: the form&apos;s left edge is saved and restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Top: the form&apos;s top edge is saved and restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Width: the form&apos;s width is saved and restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height: the form&apos;s height is saved and restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window State: whether the form was maximized or minimized is saved and restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parent Form Options: which parts of the form&apos;s position, size and state are kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Properties: every component of the form with its properties. Click a property&apos;s circle to keep its value; a green ball marks a branch with chosen properties. Double-click for the quick selection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected Properties: the properties whose values are kept. Press Delete to remove the selected one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stand-Alone Setting: the value is kept with this form, under its own name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bound to App Setting: the value is taken from, and given to, a setting of the linked application settings component.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Name: the name the setting is known by, for instance in the user-defined location&apos;s events.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store Encrypted: the value is stored scrambled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App Setting: the application setting this property is bound to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property Settings: choose the properties of the form and its components whose values are kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generic settings: named values that belong to no property; the program reads and writes them. Click a selected name to rename it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add: adds a generic setting with a new name and lets you rename it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit: renames the selected generic setting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete: removes the selected generic setting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generic Settings: named values that belong to no property.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The property manager: what the settings component keeps, and where.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Settings to: the registry, a stream or a structured storage file the program gives, or a location the program handles in its own events.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quick Selection: chooses one property for several components at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Components: select the components to choose a property for; only the properties all of them have are listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties: click a property&apos;s circle to choose it for every selected component, or, when it is chosen for all of them, to remove it from all. A grey tick marks a property chosen for some of them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not on this form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit HxFormSettings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit HxAppSettings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HxFormSettings Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HxAppSettings Editor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HxSetting::TfrmEditTHxSettings</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MRU List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parent Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generic Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;What&apos;s This?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Settings to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registry HKEY:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MRU Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu &amp;Item:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display Style:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Full Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename &amp;Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abbreviated Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abbreviated Path Settings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display &amp;Width:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Menu Item: (Drag right edge to adjust menu width.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General Parent Form Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Width</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Height</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Window &amp;State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form-Related or Component-Related Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Expand All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Collapse All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quick Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What&apos;s This?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Whats This?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stand-Alone Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xternal Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store &amp;Encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bound to App Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;App Setting:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generic Named Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;dit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLE Structured Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User-Defined Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THxFormSettings Property Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THxAppSettings Property Manager</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HxSetting::TfrmQuickSelect</name>
    <message>
        <source>Properties - Quick Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Components:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Whats This?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
