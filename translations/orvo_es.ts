<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Skin</name>
    <message>
        <location filename="../tools/skingen/windows.cpp" line="+111"/>
        <location line="+263"/>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <location line="-231"/>
        <source>Video converter for portable players</source>
        <translation>Conversor de vídeo para reproductores portátiles</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Clip list</source>
        <translation>Lista de clips</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Right-click a clip for more</source>
        <translation>Clic derecho en un clip para más</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Drag the markers to trim</source>
        <translation>Recorte con las marcas</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Output profile</source>
        <translation>Perfil de salida</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Choose a device and an output profile above, then press Convert.</source>
        <translation>Elija arriba un dispositivo y un perfil de salida y pulse Convertir.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add your clips</source>
        <translation>Añada sus clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pick video files with Add clips</source>
        <translation>Elija vídeos con Añadir clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose a profile</source>
        <translation>Elija un perfil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Frame size, rate and quality</source>
        <translation>Tamaño, velocidad y calidad</translation>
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
        <translation>Los archivos van a su carpeta</translation>
    </message>
    <message>
        <location line="+123"/>
        <source>Drag to move through the clip</source>
        <translation>Arrastre para desplazarse por el clip</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Keep aspect ratio</source>
        <translation>Mantener aspecto</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Stretch the picture to the profile # Keep the aspect ratio with black bars</source>
        <translation>Estirar la imagen al perfil # Mantener la proporción con franjas negras</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+111"/>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <location line="-110"/>
        <location line="+117"/>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>Set the stop point here</source>
        <translation>Fijar aquí el punto final</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Set the start point here</source>
        <translation>Fijar aquí el punto inicial</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Minimise</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Add clips</source>
        <translation>Añadir clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add video clips to the list</source>
        <translation>Añadir clips de vídeo a la lista</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the selected clips</source>
        <translation>Quitar los clips seleccionados</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Edit profile</source>
        <translation>Editar perfil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Look at or change the selected profile</source>
        <translation>Ver o cambiar el perfil seleccionado</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Convert every clip of the list</source>
        <translation>Convertir todos los clips de la lista</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Converting</source>
        <translation>Convirtiendo</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Output folder:</source>
        <translation>Carpeta:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>This clip</source>
        <translation>Este clip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Whole list</source>
        <translation>Toda la lista</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start converting the list</source>
        <translation>Empezar a convertir la lista</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Stop after this clip</source>
        <translation>Detener tras este clip</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Pause the run</source>
        <translation>Pausar la conversión</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Go on converting</source>
        <translation>Seguir convirtiendo</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Browse...</source>
        <translation>Buscar...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose the output folder</source>
        <translation>Elegir la carpeta de salida</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Output Profile</source>
        <translation>Perfil de salida</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Profile name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save the profile</source>
        <translation>Guardar el perfil</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close without saving</source>
        <translation>Cerrar sin guardar</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Converts video clips for 3GP phones, PSP, iPod, PDA and MP4 players.</source>
        <translation>Convierte clips de vídeo para móviles 3GP, PSP, iPod, PDA y reproductores MP4.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Visit our web site</source>
        <translation>Visitar nuestro sitio web</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Contact</source>
        <translation>Contacto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write to our support</source>
        <translation>Escribir a nuestro soporte</translation>
    </message>
    <message>
        <location filename="../tools/skingen/pictures.cpp" line="+92"/>
        <source>Mobile phones</source>
        <translation>Teléfonos móviles</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Handheld game console</source>
        <translation>Consola de juegos portátil</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Music and video player</source>
        <translation>Reproductor de música y vídeo</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Pocket PC and Palm handhelds</source>
        <translation>Agendas Pocket PC y Palm</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Portable media players</source>
        <translation>Reproductores multimedia portátiles</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Newer phones</source>
        <translation>Teléfonos recientes</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Tablet</source>
        <translation>Tableta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phones and tablets</source>
        <translation>Teléfonos y tabletas</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>TV</source>
        <translation>TV</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TV and streaming stick</source>
        <translation>Televisor y dispositivo de streaming</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video for web pages</source>
        <translation>Vídeo para páginas web</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>My clip</source>
        <translation>Mi clip</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Keep size</source>
        <translation>Tamaño original</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The clip&apos;s own frame size</source>
        <translation>El tamaño de imagen del clip</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>For 3GP phones, PSP, iPod, PDA and MP4 players</source>
        <translation>Para móviles 3GP, PSP, iPod, PDA y lectores MP4</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Starting...</source>
        <translation>Iniciando...</translation>
    </message>
</context>
<context>
    <name>orvo::ConversionQueue</name>
    <message>
        <location filename="../app/core/conversionqueue.cpp" line="+17"/>
        <source>No clip to convert!
Please add clip to list, then convert it!</source>
        <translation>¡No hay ningún clip que convertir!
Añada un clip a la lista y luego conviértalo.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop converting process by user!</source>
        <translation>¡Conversión detenida por el usuario!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These clips could not be converted:</source>
        <translation>Estos clips no se pudieron convertir:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>These clips were written but could not be verified:</source>
        <translation>Estos clips se escribieron pero no se pudieron verificar:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The list of clips to join cannot be written.</source>
        <translation>No se puede escribir la lista de clips que unir.</translation>
    </message>
</context>
<context>
    <name>orvo::DeviceFamily</name>
    <message>
        <location filename="../app/core/devicefamily.cpp" line="+9"/>
        <source>3GP phones</source>
        <translation>Teléfonos 3GP</translation>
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
        <translation>Reproductores MP4</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Phones and tablets</source>
        <translation>Teléfonos y tabletas</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Newer phones (HEVC)</source>
        <translation>Teléfonos recientes (HEVC)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>TV and streaming stick</source>
        <translation>TV y stick de streaming</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Keep size</source>
        <translation>Tamaño original</translation>
    </message>
</context>
<context>
    <name>orvo::ErrorReport</name>
    <message>
        <location filename="../app/gui/errorreport.cpp" line="+10"/>
        <source>Orvo Video Converter has found an error.
Would you be willing to send this data to us?
Please click &quot;Yes&quot; to send this message to us, thank you very much!</source>
        <translation>Orvo Video Converter ha encontrado un error.
¿Le importaría enviarnos estos datos?
Haga clic en &quot;Sí&quot; para enviarnos este mensaje. ¡Muchas gracias!</translation>
    </message>
</context>
<context>
    <name>orvo::Image_Item</name>
    <message>
        <location filename="../app/gui/controls/imageitem.cpp" line="+89"/>
        <location line="+14"/>
        <source>Clip Resolution : </source>
        <translation>Resolución : </translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Clip Name : </source>
        <translation>Nombre del clip : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clip Duration : </source>
        <translation>Duración : </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Video Format : </source>
        <translation>Formato de vídeo : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio Format : </source>
        <translation>Formato de audio : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start Point : </source>
        <translation>Inicio : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop Point : </source>
        <translation>Fin : </translation>
    </message>
    <message>
        <location line="+87"/>
        <source>Converted</source>
        <translation>Convertido</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Failed</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Stopped</source>
        <translation>Detenido</translation>
    </message>
</context>
<context>
    <name>orvo::ModernProfile</name>
    <message>
        <location filename="../app/core/modernprofile.cpp" line="+100"/>
        <source>The profile &quot;%1&quot; cannot be read.</source>
        <translation>No se puede leer el perfil &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The profile &quot;%1&quot; names no codec or container in the catalogue.</source>
        <translation>El perfil &quot;%1&quot; no indica ningún códec ni contenedor en el catálogo.</translation>
    </message>
</context>
<context>
    <name>orvo::SizePlan</name>
    <message>
        <location filename="../app/core/sizeplan.cpp" line="+165"/>
        <source>The clips are predicted to take %1, but only %2 are free in the output folder.
Convert anyway?</source>
        <translation>Se prevé que los clips ocupen %1, pero solo hay %2 libres en la carpeta de salida.
¿Convertir de todos modos?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The output folder is on a FAT32 file system, which holds no file of 4 GB or more. These clips would be larger:</source>
        <translation>La carpeta de salida está en un sistema de archivos FAT32, que no admite archivos de 4 GB o más. Estos clips serían más grandes:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>about %1</source>
        <translation>unos %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Predicted size: %1</source>
        <translation>Tamaño previsto: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Predicted size: %1, %2 free</source>
        <translation>Tamaño previsto: %1, %2 libres</translation>
    </message>
</context>
<context>
    <name>orvo::Skin</name>
    <message>
        <location filename="../app/gui/skin/skin.h" line="+33"/>
        <source>Some Errors In Skin File.
Re-install program may solve this problem!</source>
        <translation>El archivo de apariencia contiene errores.
¡Reinstalar el programa puede solucionar el problema!</translation>
    </message>
</context>
<context>
    <name>orvo::TListPanel</name>
    <message>
        <location filename="../app/gui/controls/listpanel.cpp" line="+546"/>
        <source>Preview clip</source>
        <translation>Vista previa del clip</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove clip(s)</source>
        <translation>Quitar clip(s)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Crop clip(s)</source>
        <translation>Conservar selección</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear clip(s)</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Join selected clips</source>
        <translation>Unir los clips seleccionados</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add folders by name</source>
        <translation>Añadir carpetas por nombre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add folders by date taken</source>
        <translation>Añadir carpetas por fecha de grabación</translation>
    </message>
    <message>
        <location filename="../app/gui/access/skinnedaccess.cpp" line="+84"/>
        <source>%1, %2, %3 to %4</source>
        <translation>%1, %2, %3 a %4</translation>
    </message>
</context>
<context>
    <name>orvo::TMainWindow</name>
    <message>
        <location filename="../app/core/clipadder.cpp" line="+18"/>
        <source>These files could not be added:</source>
        <translation>Estos archivos no se pudieron añadir:</translation>
    </message>
    <message>
        <location filename="../app/core/enginebinding.cpp" line="+6"/>
        <source>Can not load Morphet function!
Please re-install this program!
EXIT!</source>
        <translation>¡No se puede cargar la función Morphet!
¡Reinstale el programa!
¡SALIR!</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/mainwindow.cpp" line="+45"/>
        <source>Add my profile...</source>
        <translation>Añadir mi perfil...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Please select a Output Porfiles!</source>
        <translation>¡Seleccione un perfil de salida!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select two or more clips in the list to join them.</source>
        <translation>Seleccione dos o más clips de la lista para unirlos.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Can not write to the folder %1
Clips can not be added until it can be written.</source>
        <translation>No se puede escribir en la carpeta %1
No se pueden añadir clips hasta que se pueda escribir en ella.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Support Media File|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|All File (*.*)|*.*</source>
        <translation>Archivos multimedia compatibles|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|Todos los archivos (*.*)|*.*</translation>
    </message>
    <message>
        <location line="+193"/>
        <source>Clips</source>
        <translation>Clips</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Output profile</source>
        <translation>Perfil de salida</translation>
    </message>
    <message>
        <location line="+241"/>
        <source>Home Page</source>
        <translation>Página de inicio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contact us</source>
        <translation>Contacto</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
</context>
<context>
    <name>orvo::TProfileWindow</name>
    <message>
        <location filename="../app/gui/windows/profilewindow.cpp" line="+23"/>
        <source>The profile was not saved: the profile file cannot be written.
</source>
        <translation>El perfil no se ha guardado: no se puede escribir el archivo de perfiles.
</translation>
    </message>
    <message>
        <location line="+93"/>
        <source> Video Setting </source>
        <translation> Vídeo </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video Resolution:</source>
        <translation>Resolución:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Width x Height</source>
        <translation>Ancho x alto</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video Quality:</source>
        <translation>Calidad:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <source>KB / Second</source>
        <translation>KB / segundo</translation>
    </message>
    <message>
        <location line="-10"/>
        <location line="+12"/>
        <source>Frame Rate:</source>
        <translation>Frecuencia:</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Frame / Second</source>
        <translation>Fotogramas / s</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> Audio Setting </source>
        <translation> Audio </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio Channels:</source>
        <translation>Canales:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Audio Quality:</source>
        <translation>Calidad:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>KHertz / Second</source>
        <translation>kHz</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/profilewindowmodern.cpp" line="+26"/>
        <source>quality</source>
        <translation>calidad</translation>
    </message>
</context>
<context>
    <name>orvo::TProgressWindow</name>
    <message>
        <location filename="../app/gui/windows/conversionrun.cpp" line="+27"/>
        <source>Can not create output folder!</source>
        <translation>¡No se puede crear la carpeta de salida!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The last conversion run did not end: %1 of %2 clips are finished.
Output folder: %3

Resume it? (No discards it.)</source>
        <translation>La última conversión no terminó: %1 de %2 clips están terminados.
Carpeta de salida: %3

¿Reanudarla? (No la descarta.)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The interrupted run cannot be resumed: its profile &quot;%1&quot; is gone.</source>
        <translation>La conversión interrumpida no se puede reanudar: su perfil «%1» ya no existe.</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/progresswindow.cpp" line="+32"/>
        <source>Converting clips now!
Please stop it first!</source>
        <translation>¡Se están convirtiendo los clips!
¡Deténgalo primero!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--:--:-- left</source>
        <translation>quedan --:--:--</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 left</source>
        <translation>quedan %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Current Clip :</source>
        <translation>Clip :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Destination Name :</source>
        <translation>Destino :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start Time :</source>
        <translation>Inicio :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Time :</source>
        <translation>Fin :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Total Length :</source>
        <translation>Duración :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current Time :</source>
        <translation>Posición :</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Elapsed :</source>
        <translation>Pasado :</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Keep the folders of the source</source>
        <translation>Mantener las carpetas del origen</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Clip progress</source>
        <translation>Progreso del clip</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>List progress</source>
        <translation>Progreso de la lista</translation>
    </message>
    <message>
        <location line="+136"/>
        <source>Please select &quot;Output Folder&quot; :</source>
        <translation>Seleccione la &quot;carpeta de salida&quot;:</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Conversion stopped</source>
        <translation>Conversión detenida</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Conversion finished</source>
        <translation>Conversión terminada</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 clip converted</source>
        <translation>1 clip convertido</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 clips converted</source>
        <translation>%1 clips convertidos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>, %1 failed</source>
        <translation>, %1 con error</translation>
    </message>
</context>
</TS>
