<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Skin</name>
    <message>
        <location filename="../tools/skingen/windows.cpp" line="+111"/>
        <location line="+263"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="-231"/>
        <source>Video converter for portable players</source>
        <translation>Videokonverter für tragbare Player</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Clip list</source>
        <translation>Clipliste</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Right-click a clip for more</source>
        <translation>Mehr mit Rechtsklick auf einen Clip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Drag the markers to trim</source>
        <translation>Zum Kürzen die Marker ziehen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Output profile</source>
        <translation>Ausgabeprofil</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Choose a device and an output profile above, then press Convert.</source>
        <translation>Wählen Sie oben ein Gerät und ein Ausgabeprofil und drücken Sie dann Konvertieren.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add your clips</source>
        <translation>Clips hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pick video files with Add clips</source>
        <translation>Videos mit „Clips hinzufügen“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose a profile</source>
        <translation>Profil wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Frame size, rate and quality</source>
        <translation>Bildgröße, Bildrate und Qualität</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+208"/>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <location line="-207"/>
        <source>Files go to your output folder</source>
        <translation>Die Dateien landen im Zielordner</translation>
    </message>
    <message>
        <location line="+123"/>
        <source>Drag to move through the clip</source>
        <translation>Ziehen, um sich im Clip zu bewegen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Keep aspect ratio</source>
        <translation>Proportionen halten</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Stretch the picture to the profile # Keep the aspect ratio with black bars</source>
        <translation>Bild auf das Profil strecken # Seitenverhältnis mit schwarzen Balken beibehalten</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+111"/>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <location line="-110"/>
        <location line="+117"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>Set the stop point here</source>
        <translation>Endpunkt hier setzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Set the start point here</source>
        <translation>Startpunkt hier setzen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Minimise</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Add clips</source>
        <translation>Clips hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add video clips to the list</source>
        <translation>Videoclips zur Liste hinzufügen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the selected clips</source>
        <translation>Ausgewählte Clips entfernen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Edit profile</source>
        <translation>Profil bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Look at or change the selected profile</source>
        <translation>Ausgewähltes Profil ansehen oder ändern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Convert every clip of the list</source>
        <translation>Alle Clips der Liste konvertieren</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Converting</source>
        <translation>Konvertierung läuft</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Output folder:</source>
        <translation>Zielordner:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>This clip</source>
        <translation>Dieser Clip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Whole list</source>
        <translation>Ganze Liste</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start converting the list</source>
        <translation>Konvertierung der Liste starten</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Stop after this clip</source>
        <translation>Nach diesem Clip anhalten</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Pause the run</source>
        <translation>Den Lauf anhalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Go on converting</source>
        <translation>Weiter umwandeln</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Browse...</source>
        <translation>Wählen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose the output folder</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Output Profile</source>
        <translation>Ausgabeprofil</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Profile name:</source>
        <translation>Profilname:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save the profile</source>
        <translation>Profil speichern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cancel</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close without saving</source>
        <translation>Schließen ohne zu speichern</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Converts video clips for 3GP phones, PSP, iPod, PDA and MP4 players.</source>
        <translation>Konvertiert Videoclips für 3GP-Handys, PSP, iPod, PDA und MP4-Player.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Home</source>
        <translation>Website</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Visit our web site</source>
        <translation>Unsere Website besuchen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write to our support</source>
        <translation>An unseren Support schreiben</translation>
    </message>
    <message>
        <location filename="../tools/skingen/pictures.cpp" line="+92"/>
        <source>Mobile phones</source>
        <translation>Handys</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Handheld game console</source>
        <translation>Tragbare Spielkonsole</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Music and video player</source>
        <translation>Musik- und Videoplayer</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Pocket PC and Palm handhelds</source>
        <translation>Pocket PCs und Palm-Handhelds</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Portable media players</source>
        <translation>Tragbare Mediaplayer</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Newer phones</source>
        <translation>Neuere Smartphones</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Tablet</source>
        <translation>Tablet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phones and tablets</source>
        <translation>Smartphones und Tablets</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>TV</source>
        <translation>TV</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TV and streaming stick</source>
        <translation>Fernseher und Streaming-Stick</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video for web pages</source>
        <translation>Video für Webseiten</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>My clip</source>
        <translation>Mein Clip</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Keep size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The clip&apos;s own frame size</source>
        <translation>Die eigene Bildgröße des Clips</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>For 3GP phones, PSP, iPod, PDA and MP4 players</source>
        <translation>Für 3GP-Handys, PSP, iPod, PDA und MP4-Player</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Starting...</source>
        <translation>Wird gestartet...</translation>
    </message>
</context>
<context>
    <name>orvo::ConversionQueue</name>
    <message>
        <location filename="../app/core/conversionqueue.cpp" line="+17"/>
        <source>No clip to convert!
Please add clip to list, then convert it!</source>
        <translation>Kein Clip zum Konvertieren!
Bitte fügen Sie der Liste einen Clip hinzu und konvertieren Sie ihn dann!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop converting process by user!</source>
        <translation>Konvertierung vom Benutzer angehalten!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These clips could not be converted:</source>
        <translation>Diese Clips konnten nicht konvertiert werden:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>These clips were written but could not be verified:</source>
        <translation>Diese Clips wurden geschrieben, konnten aber nicht geprüft werden:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The list of clips to join cannot be written.</source>
        <translation>Die Liste der zusammenzufügenden Clips kann nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>orvo::DeviceFamily</name>
    <message>
        <location filename="../app/core/devicefamily.cpp" line="+9"/>
        <source>3GP phones</source>
        <translation>3GP-Handys</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PSP</source>
        <translation>PSP</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>iPod</source>
        <translation>iPod</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PDA</source>
        <translation>PDA</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MP4 players</source>
        <translation>MP4-Player</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Phones and tablets</source>
        <translation>Smartphones und Tablets</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Newer phones (HEVC)</source>
        <translation>Neue Smartphones (HEVC)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>TV and streaming stick</source>
        <translation>TV und Streaming-Stick</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Keep size</source>
        <translation>Originalgröße</translation>
    </message>
</context>
<context>
    <name>orvo::ErrorReport</name>
    <message>
        <location filename="../app/gui/errorreport.cpp" line="+10"/>
        <source>Orvo Video Converter has found an error.
Would you be willing to send this data to us?
Please click &quot;Yes&quot; to send this message to us, thank you very much!</source>
        <translation>Orvo Video Converter hat einen Fehler festgestellt.
Möchten Sie uns diese Daten senden?
Klicken Sie auf &quot;Ja&quot;, um uns diese Nachricht zu senden. Vielen Dank!</translation>
    </message>
</context>
<context>
    <name>orvo::Image_Item</name>
    <message>
        <location filename="../app/gui/controls/imageitem.cpp" line="+89"/>
        <location line="+14"/>
        <source>Clip Resolution : </source>
        <translation>Auflösung : </translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Clip Name : </source>
        <translation>Clipname : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clip Duration : </source>
        <translation>Dauer : </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Video Format : </source>
        <translation>Videoformat : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio Format : </source>
        <translation>Audioformat : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start Point : </source>
        <translation>Startpunkt : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop Point : </source>
        <translation>Endpunkt : </translation>
    </message>
    <message>
        <location line="+87"/>
        <source>Converted</source>
        <translation>Konvertiert</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed: </source>
        <translation>Fehlgeschlagen: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
</context>
<context>
    <name>orvo::ModernProfile</name>
    <message>
        <location filename="../app/core/modernprofile.cpp" line="+100"/>
        <source>The profile &quot;%1&quot; cannot be read.</source>
        <translation>Das Profil &quot;%1&quot; kann nicht gelesen werden.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The profile &quot;%1&quot; names no codec or container in the catalogue.</source>
        <translation>Das Profil &quot;%1&quot; nennt im Katalog weder Codec noch Container.</translation>
    </message>
</context>
<context>
    <name>orvo::SizePlan</name>
    <message>
        <location filename="../app/core/sizeplan.cpp" line="+165"/>
        <source>The clips are predicted to take %1, but only %2 are free in the output folder.
Convert anyway?</source>
        <translation>Die Clips belegen voraussichtlich %1, im Ausgabeordner sind aber nur %2 frei.
Trotzdem umwandeln?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The output folder is on a FAT32 file system, which holds no file of 4 GB or more. These clips would be larger:</source>
        <translation>Der Ausgabeordner liegt auf einem FAT32-Dateisystem, das keine Dateien ab 4 GB aufnimmt. Diese Clips wären größer:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>about %1</source>
        <translation>etwa %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Predicted size: %1</source>
        <translation>Voraussichtliche Größe: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Predicted size: %1, %2 free</source>
        <translation>Voraussichtliche Größe: %1, %2 frei</translation>
    </message>
</context>
<context>
    <name>orvo::Skin</name>
    <message>
        <location filename="../app/gui/skin/skin.h" line="+33"/>
        <source>Some Errors In Skin File.
Re-install program may solve this problem!</source>
        <translation>Die Skin-Datei enthält Fehler.
Eine Neuinstallation des Programms kann das Problem beheben!</translation>
    </message>
</context>
<context>
    <name>orvo::TListPanel</name>
    <message>
        <location filename="../app/gui/controls/listpanel.cpp" line="+546"/>
        <source>Preview clip</source>
        <translation>Clip ansehen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove clip(s)</source>
        <translation>Clip(s) entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Crop clip(s)</source>
        <translation>Nur Auswahl behalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear clip(s)</source>
        <translation>Alle Clips entfernen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Join selected clips</source>
        <translation>Ausgewählte Clips zusammenfügen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add folders by name</source>
        <translation>Ordner nach Namen hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add folders by date taken</source>
        <translation>Ordner nach Aufnahmedatum hinzufügen</translation>
    </message>
    <message>
        <location filename="../app/gui/access/skinnedaccess.cpp" line="+84"/>
        <source>%1, %2, %3 to %4</source>
        <translation>%1, %2, %3 bis %4</translation>
    </message>
</context>
<context>
    <name>orvo::TMainWindow</name>
    <message>
        <location filename="../app/core/clipadder.cpp" line="+18"/>
        <source>These files could not be added:</source>
        <translation>Diese Dateien konnten nicht hinzugefügt werden:</translation>
    </message>
    <message>
        <location filename="../app/core/enginebinding.cpp" line="+6"/>
        <source>Can not load Morphet function!
Please re-install this program!
EXIT!</source>
        <translation>Die Morphet-Funktion kann nicht geladen werden!
Bitte installieren Sie das Programm neu!
ENDE!</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/mainwindow.cpp" line="+45"/>
        <source>Add my profile...</source>
        <translation>Eigenes Profil hinzufügen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Please select a Output Porfiles!</source>
        <translation>Bitte wählen Sie ein Ausgabeprofil!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select two or more clips in the list to join them.</source>
        <translation>Wählen Sie zwei oder mehr Clips in der Liste, um sie zusammenzufügen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Can not write to the folder %1
Clips can not be added until it can be written.</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden.
Clips können erst hinzugefügt werden, wenn er beschreibbar ist.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Support Media File|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|All File (*.*)|*.*</source>
        <translation>Unterstützte Mediendateien|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <location line="+193"/>
        <source>Clips</source>
        <translation>Clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Output profile</source>
        <translation>Ausgabeprofil</translation>
    </message>
    <message>
        <location line="+241"/>
        <source>Home Page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contact us</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>orvo::TProfileWindow</name>
    <message>
        <location filename="../app/gui/windows/profilewindow.cpp" line="+23"/>
        <source>The profile was not saved: the profile file cannot be written.
</source>
        <translation>Das Profil wurde nicht gespeichert: Die Profildatei kann nicht geschrieben werden.
</translation>
    </message>
    <message>
        <location line="+93"/>
        <source> Video Setting </source>
        <translation> Video </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video Resolution:</source>
        <translation>Auflösung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Width x Height</source>
        <translation>Breite x Höhe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video Quality:</source>
        <translation>Videoqualität:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <source>KB / Second</source>
        <translation>KB / Sekunde</translation>
    </message>
    <message>
        <location line="-10"/>
        <location line="+12"/>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Frame / Second</source>
        <translation>Bilder / Sekunde</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> Audio Setting </source>
        <translation> Audio </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Audio Quality:</source>
        <translation>Audioqualität:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>KHertz / Second</source>
        <translation>kHz</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/profilewindowmodern.cpp" line="+26"/>
        <source>quality</source>
        <translation>Qualität</translation>
    </message>
</context>
<context>
    <name>orvo::TProgressWindow</name>
    <message>
        <location filename="../app/gui/windows/conversionrun.cpp" line="+27"/>
        <source>Can not create output folder!</source>
        <translation>Der Ausgabeordner kann nicht erstellt werden!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The last conversion run did not end: %1 of %2 clips are finished.
Output folder: %3

Resume it? (No discards it.)</source>
        <translation>Der letzte Umwandlungslauf wurde nicht beendet: %1 von %2 Clips sind fertig.
Ausgabeordner: %3

Fortsetzen? (Nein verwirft ihn.)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The interrupted run cannot be resumed: its profile &quot;%1&quot; is gone.</source>
        <translation>Der unterbrochene Lauf kann nicht fortgesetzt werden: sein Profil „%1“ gibt es nicht mehr.</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/progresswindow.cpp" line="+32"/>
        <source>Converting clips now!
Please stop it first!</source>
        <translation>Die Clips werden gerade konvertiert!
Bitte halten Sie die Konvertierung zuerst an!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--:--:-- left</source>
        <translation>noch --:--:--</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Current Clip :</source>
        <translation>Clip :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Destination Name :</source>
        <translation>Zieldatei :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start Time :</source>
        <translation>Start :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Time :</source>
        <translation>Ende :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Total Length :</source>
        <translation>Länge :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current Time :</source>
        <translation>Position :</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Elapsed :</source>
        <translation>Vergangen :</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Keep the folders of the source</source>
        <translation>Ordner der Quelle beibehalten</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Clip progress</source>
        <translation>Fortschritt des Clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>List progress</source>
        <translation>Fortschritt der Liste</translation>
    </message>
    <message>
        <location line="+136"/>
        <source>Please select &quot;Output Folder&quot; :</source>
        <translation>Bitte wählen Sie den &quot;Ausgabeordner&quot; :</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Conversion stopped</source>
        <translation>Konvertierung angehalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Conversion finished</source>
        <translation>Konvertierung beendet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 clip converted</source>
        <translation>1 Clip konvertiert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 clips converted</source>
        <translation>%1 Clips konvertiert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
</context>
</TS>
