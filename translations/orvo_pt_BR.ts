<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Skin</name>
    <message>
        <location filename="../tools/skingen/windows.cpp" line="+111"/>
        <location line="+263"/>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <location line="-231"/>
        <source>Video converter for portable players</source>
        <translation>Conversor de vídeo para players portáteis</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Clip list</source>
        <translation>Lista de clipes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Right-click a clip for more</source>
        <translation>Clique direito num clipe para mais</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Preview</source>
        <translation>Prévia</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Drag the markers to trim</source>
        <translation>Arraste as marcas para cortar</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Output profile</source>
        <translation>Perfil de saída</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Choose a device and an output profile above, then press Convert.</source>
        <translation>Escolha acima um dispositivo e um perfil de saída e clique em Converter.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add your clips</source>
        <translation>Adicione seus clipes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pick video files with Add clips</source>
        <translation>Escolha vídeos com Adicionar clipes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose a profile</source>
        <translation>Escolha um perfil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Frame size, rate and quality</source>
        <translation>Tamanho, taxa e qualidade</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+208"/>
        <source>Convert</source>
        <translation>Converter</translation>
    </message>
    <message>
        <location line="-207"/>
        <source>Files go to your output folder</source>
        <translation>Os arquivos vão para a pasta</translation>
    </message>
    <message>
        <location line="+123"/>
        <source>Drag to move through the clip</source>
        <translation>Arraste para percorrer o clipe</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Keep aspect ratio</source>
        <translation>Manter proporção</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Stretch the picture to the profile # Keep the aspect ratio with black bars</source>
        <translation>Esticar a imagem para o perfil # Manter a proporção com barras pretas</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+111"/>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <location line="-110"/>
        <location line="+117"/>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>Set the stop point here</source>
        <translation>Definir o ponto final aqui</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Set the start point here</source>
        <translation>Definir o ponto inicial aqui</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Minimise</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Add clips</source>
        <translation>Adicionar clipes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add video clips to the list</source>
        <translation>Adicionar clipes de vídeo à lista</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the selected clips</source>
        <translation>Remover os clipes selecionados</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Edit profile</source>
        <translation>Editar perfil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Look at or change the selected profile</source>
        <translation>Ver ou alterar o perfil selecionado</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Convert every clip of the list</source>
        <translation>Converter todos os clipes da lista</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Converting</source>
        <translation>Convertendo</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Output folder:</source>
        <translation>Pasta:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>This clip</source>
        <translation>Este clipe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Whole list</source>
        <translation>Lista inteira</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start converting the list</source>
        <translation>Iniciar a conversão da lista</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Stop after this clip</source>
        <translation>Parar após este clipe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Pause the run</source>
        <translation>Pausar a conversão</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Resume</source>
        <translation>Retomar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Go on converting</source>
        <translation>Continuar convertendo</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Browse...</source>
        <translation>Procurar...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose the output folder</source>
        <translation>Escolher a pasta de saída</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Output Profile</source>
        <translation>Perfil de saída</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Profile name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save the profile</source>
        <translation>Salvar o perfil</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close without saving</source>
        <translation>Fechar sem salvar</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Version</source>
        <translation>Versão</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Converts video clips for 3GP phones, PSP, iPod, PDA and MP4 players.</source>
        <translation>Converte clipes de vídeo para celulares 3GP, PSP, iPod, PDA e players MP4.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Home</source>
        <translation>Início</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Visit our web site</source>
        <translation>Visitar nosso site</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Contact</source>
        <translation>Contato</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write to our support</source>
        <translation>Escrever para o nosso suporte</translation>
    </message>
    <message>
        <location filename="../tools/skingen/pictures.cpp" line="+92"/>
        <source>Mobile phones</source>
        <translation>Celulares</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Handheld game console</source>
        <translation>Console de jogos portátil</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Music and video player</source>
        <translation>Player de música e vídeo</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Pocket PC and Palm handhelds</source>
        <translation>Computadores de mão Pocket PC e Palm</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Portable media players</source>
        <translation>Players de mídia portáteis</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Newer phones</source>
        <translation>Celulares mais novos</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Tablet</source>
        <translation>Tablet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Phones and tablets</source>
        <translation>Celulares e tablets</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>TV</source>
        <translation>TV</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TV and streaming stick</source>
        <translation>TV e dispositivo de streaming</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video for web pages</source>
        <translation>Vídeo para páginas da web</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>My clip</source>
        <translation>Meu clipe</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Keep size</source>
        <translation>Tamanho original</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The clip&apos;s own frame size</source>
        <translation>O tamanho de quadro do próprio clipe</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>For 3GP phones, PSP, iPod, PDA and MP4 players</source>
        <translation>Para celular 3GP, PSP, iPod, PDA e player MP4</translation>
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
        <translation>Nenhum clipe para converter!
Adicione um clipe à lista e depois converta-o!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop converting process by user!</source>
        <translation>Conversão interrompida pelo usuário!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These clips could not be converted:</source>
        <translation>Estes clipes não puderam ser convertidos:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>These clips were written but could not be verified:</source>
        <translation>Estes clipes foram gravados, mas não puderam ser verificados:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The list of clips to join cannot be written.</source>
        <translation>Não é possível gravar a lista de clipes a juntar.</translation>
    </message>
</context>
<context>
    <name>orvo::DeviceFamily</name>
    <message>
        <location filename="../app/core/devicefamily.cpp" line="+9"/>
        <source>3GP phones</source>
        <translation>Celulares 3GP</translation>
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
        <translation>Players MP4</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Phones and tablets</source>
        <translation>Celulares e tablets</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Newer phones (HEVC)</source>
        <translation>Celulares novos (HEVC)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Web</source>
        <translation>Web</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>TV and streaming stick</source>
        <translation>TV e stick de streaming</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Keep size</source>
        <translation>Tamanho original</translation>
    </message>
</context>
<context>
    <name>orvo::ErrorReport</name>
    <message>
        <location filename="../app/gui/errorreport.cpp" line="+10"/>
        <source>Orvo Video Converter has found an error.
Would you be willing to send this data to us?
Please click &quot;Yes&quot; to send this message to us, thank you very much!</source>
        <translation>O Orvo Video Converter encontrou um erro.
Você gostaria de nos enviar esses dados?
Clique em &quot;Sim&quot; para nos enviar esta mensagem. Muito obrigado!</translation>
    </message>
</context>
<context>
    <name>orvo::Image_Item</name>
    <message>
        <location filename="../app/gui/controls/imageitem.cpp" line="+89"/>
        <location line="+14"/>
        <source>Clip Resolution : </source>
        <translation>Resolução : </translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Clip Name : </source>
        <translation>Nome do clipe : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clip Duration : </source>
        <translation>Duração : </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Video Format : </source>
        <translation>Formato de vídeo : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio Format : </source>
        <translation>Formato de áudio : </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start Point : </source>
        <translation>Início : </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop Point : </source>
        <translation>Fim : </translation>
    </message>
    <message>
        <location line="+87"/>
        <source>Converted</source>
        <translation>Convertido</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Failed</source>
        <translation>Falhou</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed: </source>
        <translation>Falhou: </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Stopped</source>
        <translation>Interrompido</translation>
    </message>
</context>
<context>
    <name>orvo::ModernProfile</name>
    <message>
        <location filename="../app/core/modernprofile.cpp" line="+100"/>
        <source>The profile &quot;%1&quot; cannot be read.</source>
        <translation>Não é possível ler o perfil &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The profile &quot;%1&quot; names no codec or container in the catalogue.</source>
        <translation>O perfil &quot;%1&quot; não indica codec nem contêiner no catálogo.</translation>
    </message>
</context>
<context>
    <name>orvo::SizePlan</name>
    <message>
        <location filename="../app/core/sizeplan.cpp" line="+165"/>
        <source>The clips are predicted to take %1, but only %2 are free in the output folder.
Convert anyway?</source>
        <translation>Os clipes devem ocupar %1, mas só há %2 livres na pasta de saída.
Converter mesmo assim?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The output folder is on a FAT32 file system, which holds no file of 4 GB or more. These clips would be larger:</source>
        <translation>A pasta de saída está em um sistema de arquivos FAT32, que não aceita arquivos de 4 GB ou mais. Estes clipes ficariam maiores:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>about %1</source>
        <translation>cerca de %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Predicted size: %1</source>
        <translation>Tamanho previsto: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Predicted size: %1, %2 free</source>
        <translation>Tamanho previsto: %1, %2 livres</translation>
    </message>
</context>
<context>
    <name>orvo::Skin</name>
    <message>
        <location filename="../app/gui/skin/skin.h" line="+33"/>
        <source>Some Errors In Skin File.
Re-install program may solve this problem!</source>
        <translation>O arquivo de aparência contém erros.
Reinstalar o programa pode resolver este problema!</translation>
    </message>
</context>
<context>
    <name>orvo::TListPanel</name>
    <message>
        <location filename="../app/gui/controls/listpanel.cpp" line="+546"/>
        <source>Preview clip</source>
        <translation>Visualizar clipe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove clip(s)</source>
        <translation>Remover clipe(s)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Crop clip(s)</source>
        <translation>Manter seleção</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear clip(s)</source>
        <translation>Limpar a lista</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Join selected clips</source>
        <translation>Juntar os clipes selecionados</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add folders by name</source>
        <translation>Adicionar pastas por nome</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add folders by date taken</source>
        <translation>Adicionar pastas por data de gravação</translation>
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
        <translation>Estes arquivos não puderam ser adicionados:</translation>
    </message>
    <message>
        <location filename="../app/core/enginebinding.cpp" line="+6"/>
        <source>Can not load Morphet function!
Please re-install this program!
EXIT!</source>
        <translation>Não é possível carregar a função Morphet!
Reinstale o programa!
SAIR!</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/mainwindow.cpp" line="+45"/>
        <source>Add my profile...</source>
        <translation>Adicionar meu perfil...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Please select a Output Porfiles!</source>
        <translation>Selecione um perfil de saída!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select two or more clips in the list to join them.</source>
        <translation>Selecione dois ou mais clipes da lista para juntá-los.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Can not write to the folder %1
Clips can not be added until it can be written.</source>
        <translation>Não é possível gravar na pasta %1
Os clipes não podem ser adicionados até que ela possa ser gravada.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Support Media File|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|All File (*.*)|*.*</source>
        <translation>Arquivos de mídia suportados|*.mpg;*.avi;*.wmv;*.asf;*.divx;*.xvid;*.swf;*.mov;*.vob;*.mp4;*.3gp;*.3g2|Todos os arquivos (*.*)|*.*</translation>
    </message>
    <message>
        <location line="+193"/>
        <source>Clips</source>
        <translation>Clipes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Output profile</source>
        <translation>Perfil de saída</translation>
    </message>
    <message>
        <location line="+241"/>
        <source>Home Page</source>
        <translation>Página inicial</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contact us</source>
        <translation>Fale conosco</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
</context>
<context>
    <name>orvo::TProfileWindow</name>
    <message>
        <location filename="../app/gui/windows/profilewindow.cpp" line="+23"/>
        <source>The profile was not saved: the profile file cannot be written.
</source>
        <translation>O perfil não foi salvo: não é possível gravar o arquivo de perfis.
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
        <translation>Resolução:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Width x Height</source>
        <translation>Largura x altura</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video Quality:</source>
        <translation>Qualidade:</translation>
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
        <translation>Taxa:</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Frame / Second</source>
        <translation>Quadros / segundo</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> Audio Setting </source>
        <translation> Áudio </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio Channels:</source>
        <translation>Canais:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Audio Quality:</source>
        <translation>Qualidade:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>KHertz / Second</source>
        <translation>kHz</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/profilewindowmodern.cpp" line="+26"/>
        <source>quality</source>
        <translation>qualidade</translation>
    </message>
</context>
<context>
    <name>orvo::TProgressWindow</name>
    <message>
        <location filename="../app/gui/windows/conversionrun.cpp" line="+27"/>
        <source>Can not create output folder!</source>
        <translation>Não é possível criar a pasta de saída!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The last conversion run did not end: %1 of %2 clips are finished.
Output folder: %3

Resume it? (No discards it.)</source>
        <translation>A última conversão não terminou: %1 de %2 clipes estão prontos.
Pasta de saída: %3

Retomá-la? (Não a descarta.)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The interrupted run cannot be resumed: its profile &quot;%1&quot; is gone.</source>
        <translation>A conversão interrompida não pode ser retomada: o perfil &quot;%1&quot; não existe mais.</translation>
    </message>
    <message>
        <location filename="../app/gui/windows/progresswindow.cpp" line="+32"/>
        <source>Converting clips now!
Please stop it first!</source>
        <translation>Os clipes estão sendo convertidos!
Interrompa a conversão primeiro!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>--:--:-- left</source>
        <translation>faltam --:--:--</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 left</source>
        <translation>faltam %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Current Clip :</source>
        <translation>Clipe :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Destination Name :</source>
        <translation>Destino :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start Time :</source>
        <translation>Início :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Time :</source>
        <translation>Fim :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Total Length :</source>
        <translation>Duração :</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Current Time :</source>
        <translation>Posição :</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Elapsed :</source>
        <translation>Decorrido :</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Keep the folders of the source</source>
        <translation>Manter as pastas da origem</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Clip progress</source>
        <translation>Progresso do clipe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>List progress</source>
        <translation>Progresso da lista</translation>
    </message>
    <message>
        <location line="+136"/>
        <source>Please select &quot;Output Folder&quot; :</source>
        <translation>Selecione a &quot;pasta de saída&quot;:</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Conversion stopped</source>
        <translation>Conversão interrompida</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Conversion finished</source>
        <translation>Conversão concluída</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 clip converted</source>
        <translation>1 clipe convertido</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 clips converted</source>
        <translation>%1 clipes convertidos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>, %1 failed</source>
        <translation>, %1 com falha</translation>
    </message>
</context>
</TS>
