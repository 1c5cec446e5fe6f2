<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Skin</name>
    <message>
        <location filename="../tools/skingen/windows.cpp" line="+111"/>
        <location line="+263"/>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <location line="-231"/>
        <source>Video converter for portable players</source>
        <translation>Convertisseur vidéo pour lecteurs portables</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Clip list</source>
        <translation>Liste des clips</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Right-click a clip for more</source>
        <translation>Clic droit sur un clip pour plus</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Drag the markers to trim</source>
        <translation>Coupez avec les repères</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Output profile</source>
        <translation>Profil de sortie</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Choose a device and an output profile above, then press Convert.</source>
        <translation>Choisissez un appareil et un profil de sortie ci-dessus, puis appuyez sur Convertir.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add your clips</source>
        <translation>Ajoutez vos clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pick video files with Add clips</source>
        <translation>Des vidéos avec Ajouter des clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose a profile</source>
        <translation>Choisissez un profil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Frame size, rate and quality</source>
        <translation>Taille, cadence et qualité</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+208"/>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <location line="-207"/>
        <source>Files go to your output folder</source>
        <translation>Les fichiers vont au dossier choisi</translation>
    </message>
    <message>
        <location line="+123"/>
        <source>Drag to move through the clip</source>
        <translation>Faites glisser pour parcourir le clip</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Keep aspect ratio</source>
        <translation>Garder le format</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Stretch the picture to the profile # Keep the aspect ratio with black bars</source>
        <translation>Étirer l&apos;image au format du profil # Garder les proportions avec des bandes noires</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+111"/>
        <source>Stop</source>
        <translation>Arrêt</translation>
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
        <translation>Placer le point de fin ici</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Set the start point here</source>
        <translation>Placer le point de début ici</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Minimise</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Add clips</source>
        <translation>Ajouter des clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add video clips to the list</source>
        <translation>Ajouter des clips vidéo à la liste</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the selected clips</source>
        <translation>Retirer les clips sélectionnés</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Edit profile</source>
        <translation>Modifier le profil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Look at or change the selected profile</source>
        <translation>Voir ou modifier le profil sélectionné</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Convert every clip of the list</source>
        <translation>Convertir tous les clips de la liste</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Converting</source>
        <translation>Conversion en cours</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Output folder:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>This clip</source>
        <translation>Ce clip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Whole list</source>
        <translation>Toute la liste</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start converting the list</source>
        <translation>Lancer la conversion de la liste</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Stop after this clip</source>
        <translation>Arrêter après ce clip</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Pause the run</source>
        <translation>Mettre la conversion en pause</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Go on converting</source>
        <translation>Reprendre la conversion</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Browse...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose the output folder</source>
        <translation>Choisir le dossier de sortie</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Output Profile</source>
        <translation>Profil de sortie</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Profile name:</source>
        <translation>Nom du profil :</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save the profile</source>
        <translation>Enregistrer le profil</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close without saving</source>
        <translation>Fermer sans enregistrer</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Converts video clips for 3GP phones, PSP, iPod, PDA and MP4 players.</source>
        <translation>Convertit des clips vidéo pour téléphones 3GP, PSP, iPod, PDA et lecteurs MP4.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Home</source>
        <translation>Accueil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Visit our web site</source>
        <translation>Visiter notre site web</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Contact</source>
        <translation>Contacter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write to our support</source>
        <translation>Écrire à notre assistance</translation>
    </message>
    <message>
        <location filename="../tools/skingen/pictures.cpp" line="+92"/>
        <source>Mobile phones</source>
        <translation>Téléphones mobiles</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Handheld game console</source>
        <translation>Console de jeu portable</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Music and video player</source>
        <translation>Lecteur de musique et de vidéo</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Pocket PC and Palm handhelds</source>
        <translation>Assistants Pocket PC et Palm</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Portable media players</source>
        <translation>Lecteurs multimédias portables</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Newer phones</source>
        <translation>Téléphones récents</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Tablet</source>
        <translation>Tablette</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phones and tablets</source>
        <translation>Téléphones et tablettes</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>TV</source>
        <translation>TV</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TV and streaming stick</source>
        <translation>Téléviseur et clé de streaming</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video for web pages</source>
        <translation>Vidéo pour les pages web</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>My clip</source>
        <translation>Mon clip</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Keep size</source>
        <translation>Taille d&apos;origine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The clip&apos;s own frame size</source>
        <translation>La taille d&apos;image du clip</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>For 3GP phones, PSP, iPod, PDA and MP4 players</source>
        <translation>Pour mobiles 3GP, PSP, iPod, PDA, lecteurs MP4</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Starting...</source>
        <translation>Démarrage...</translation>
    </message>
</context>
<context>
    <name>orvo::ConversionQueue</name>
    <message>
        <location filename="../app/core/conversionqueue.cpp" line="+17"/>
        <source>No clip to convert!
Please add clip to list, then convert it!</source>
        <translation>Aucun clip à convertir !
Ajoutez un clip à la liste, puis convertissez-le !</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop converting process by user!</source>
        <translation>Conversion arrêtée par l&apos;utilisateur !</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These clips could not be converted:</source>
        <translation>Ces clips n&apos;ont pas pu être convertis :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>These clips were written but could not be verified:</source>
        <translation>Ces clips ont été écrits mais n&apos;ont pas pu être vérifiés :</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The list of clips to join cannot be written.</source>
        <translation>La liste des clips à assembler ne peut pas être écrite.</translation>
    </message>
</context>
<context>
    <name>orvo::DeviceFamily</name>
    <message>
        <location filename="../app/core/devicefamily.cpp" line="+9"/>
        <source>3GP phones</source>
        <translation>Téléphones 3GP</translation>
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
        <translation>Lecteurs MP4</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Phones and tablets</source>
        <translation>Téléphones et tablettes</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Newer phones (HEVC)</source>
        <translation>Téléphones récents (HEVC)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>TV and streaming stick</source>
        <translation>TV et clé de streaming</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Keep size</source>
        <translation>Taille d&apos;origine</translation>
    </message>
</context>
<context>
    <name>orvo::ErrorReport</name>
    <message>
        <location filename="../app/gui/errorreport.cpp" line="+10"/>
        <source>Orvo Video Converter has found an error.
Would you be willing to send this data to us?
Please click &quot;Yes&quot; to send this message to us, thank you very much!</source>
        <translation>Orvo Video Converter a rencontré une erreur.
Accepteriez-vous de nous envoyer ces données ?
Cliquez sur « Oui » pour nous envoyer ce message. Merci beaucoup !</translation>
    </message>
</context>
<context>
    <name>orvo::Image_Item</name>
    <message>
        <location filename="../app/gui/controls/imageitem.cpp" line="+89"/>
        <location line="+14"/>
        <source>Clip Resolution : </source>
        <translation>Résolution : </translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Clip Name : </source>
        <translation>Nom du clip : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clip Duration : </source>
        <translation>Durée : </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Video Format : </source>
        <translation>Format vidéo : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio Format : </source>
        <translation>Format audio : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start Point : </source>
        <translation>Début : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop Point : </source>
        <translation>Fin : </translation>
    </message>
    <message>
        <location line="+87"/>
        <source>Converted</source>
        <translation>Converti</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed: </source>
        <translation>Échec : </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
</context>
<context>
    <name>orvo::ModernProfile</name>
    <message>
        <location filename="../app/core/modernprofile.cpp" line="+100"/>
        <source>The profile &quot;%1&quot; cannot be read.</source>
        <translation>Le profil « %1 » est illisible.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The profile &quot;%1&quot; names no codec or container in the catalogue.</source>
        <translation>Le profil « %1 » n&apos;indique ni codec ni conteneur dans le catalogue.</translation>
    </message>
</context>
<context>
    <name>orvo::SizePlan</name>
    <message>
        <location filename="../app/core/sizeplan.cpp" line="+165"/>
        <source>The clips are predicted to take %1, but only %2 are free in the output folder.
Convert anyway?</source>
        <translation>Les clips devraient occuper %1, mais seuls %2 sont libres dans le dossier de sortie.
Convertir quand même ?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The output folder is on a FAT32 file system, which holds no file of 4 GB or more. These clips would be larger:</source>
        <translation>Le dossier de sortie est sur un système de fichiers FAT32, qui n&apos;accepte aucun fichier de 4 Go ou plus. Ces clips seraient plus grands :</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>about %1</source>
        <translation>environ %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Predicted size: %1</source>
        <translation>Taille prévue : %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Predicted size: %1, %2 free</source>
        <translation>Taille prévue : %1, %2 libres</translation>
    </message>
</context>
<context>
    <name>orvo::Skin</name>
    <message>
        <location filename="../app/gui/skin/skin.h" line="+33"/>
        <source>Some Errors In Skin File.
Re-install program may solve this problem!</source>
        <translation>Le fichier d&apos;habillage contient des erreurs.
Réinstaller le programme peut résoudre ce problème !</translation>
    </message>
</context>
<context>
    <name>orvo::TListPanel</name>
    <message>
        <location filename="../app/gui/controls/listpanel.cpp" line="+546"/>
        <source>Preview clip</source>
        <translation>Aperçu du clip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove clip(s)</source>
        <translation>Retirer le(s) clip(s)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Crop clip(s)</source>
        <translation>Garder la sélection</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear clip(s)</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Join selected clips</source>
        <translation>Assembler les clips sélectionnés</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add folders by name</source>
        <translation>Ajouter les dossiers par nom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add folders by date taken</source>
        <translation>Ajouter les dossiers par date de prise de vue</translation>
    </message>
    <message>
        <location filename="../app/gui/access/skinnedaccess.cpp" line="+84"/>
        <source>%1, %2, %3 to %4</source>
        <translation>%1, %2, %3 à %4</translation>
    </message>
</context>
<context>
    <name>orvo::TMainWindow</name>
    <message>
        <location filename="../app/core/clipadder.cpp" line="+18"/>
        <source>These files could not be added:</source>
        <translation>Ces fichiers n&apos;ont pas pu être ajoutés :</translation>
    </message>
    <message>
        <location filename="../app/core/enginebinding.cpp" line="+6"/>
        <source>Can not load Morphet function!
Please re-install this program!
EXIT!</source>
        <translation>Impossible de charger la fonction Morphet !
Veuillez réinstaller le programme !
FIN !</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/mainwindow.cpp" line="+45"/>
        <source>Add my profile...</source>
        <translation>Ajouter mon profil...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Please select a Output Porfiles!</source>
        <translation>Veuillez choisir un profil de sortie !</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select two or more clips in the list to join them.</source>
        <translation>Sélectionnez deux clips ou plus dans la liste pour les assembler.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Can not write to the folder %1
Clips can not be added until it can be written.</source>
        <translation>Impossible d&apos;écrire dans le dossier %1
Aucun clip ne peut être ajouté tant qu&apos;il n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Support Media File|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|All File (*.*)|*.*</source>
        <translation>Fichiers multimédias pris en charge|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|Tous les fichiers (*.*)|*.*</translation>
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
        <translation>Appareil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Output profile</source>
        <translation>Profil de sortie</translation>
    </message>
    <message>
        <location line="+241"/>
        <source>Home Page</source>
        <translation>Page d&apos;accueil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contact us</source>
        <translation>Nous contacter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>orvo::TProfileWindow</name>
    <message>
        <location filename="../app/gui/windows/profilewindow.cpp" line="+23"/>
        <source>The profile was not saved: the profile file cannot be written.
</source>
        <translation>Le profil n&apos;a pas été enregistré : impossible d&apos;écrire le fichier de profils.
</translation>
    </message>
    <message>
        <location line="+93"/>
        <source> Video Setting </source>
        <translation> Vidéo </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video Resolution:</source>
        <translation>Résolution :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Width x Height</source>
        <translation>Largeur x hauteur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video Quality:</source>
        <translation>Qualité vidéo :</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <source>KB / Second</source>
        <translation>Ko / seconde</translation>
    </message>
    <message>
        <location line="-10"/>
        <location line="+12"/>
        <source>Frame Rate:</source>
        <translation>Fréquence :</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Frame / Second</source>
        <translation>Images / seconde</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> Audio Setting </source>
        <translation> Audio </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio Channels:</source>
        <translation>Canaux :</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Audio Quality:</source>
        <translation>Qualité audio :</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>KHertz / Second</source>
        <translation>kHz</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/profilewindowmodern.cpp" line="+26"/>
        <source>quality</source>
        <translation>qualité</translation>
    </message>
</context>
<context>
    <name>orvo::TProgressWindow</name>
    <message>
        <location filename="../app/gui/windows/conversionrun.cpp" line="+27"/>
        <source>Can not create output folder!</source>
        <translation>Impossible de créer le dossier de sortie !</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The last conversion run did not end: %1 of %2 clips are finished.
Output folder: %3

Resume it? (No discards it.)</source>
        <translation>La dernière conversion ne s&apos;est pas terminée : %1 clips sur %2 sont finis.
Dossier de sortie : %3

La reprendre ? (Non l&apos;abandonne.)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The interrupted run cannot be resumed: its profile &quot;%1&quot; is gone.</source>
        <translation>La conversion interrompue ne peut pas reprendre : son profil « %1 » n&apos;existe plus.</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/progresswindow.cpp" line="+32"/>
        <source>Converting clips now!
Please stop it first!</source>
        <translation>Conversion des clips en cours !
Arrêtez-la d&apos;abord !</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--:--:-- left</source>
        <translation>--:--:-- restant</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 left</source>
        <translation>%1 restant</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Current Clip :</source>
        <translation>Clip :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Destination Name :</source>
        <translation>Destination :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start Time :</source>
        <translation>Début :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Time :</source>
        <translation>Fin :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Total Length :</source>
        <translation>Durée :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current Time :</source>
        <translation>Position :</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Elapsed :</source>
        <translation>Écoulé :</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Keep the folders of the source</source>
        <translation>Garder les dossiers de la source</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Clip progress</source>
        <translation>Progression du clip</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>List progress</source>
        <translation>Progression de la liste</translation>
    </message>
    <message>
        <location line="+136"/>
        <source>Please select &quot;Output Folder&quot; :</source>
        <translation>Choisissez le « dossier de sortie » :</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Conversion stopped</source>
        <translation>Conversion arrêtée</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Conversion finished</source>
        <translation>Conversion terminée</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 clip converted</source>
        <translation>1 clip converti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 clips converted</source>
        <translation>%1 clips convertis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>, %1 failed</source>
        <translation>, %1 en échec</translation>
    </message>
</context>
</TS>
