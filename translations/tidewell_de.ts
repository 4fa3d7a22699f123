<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ClosedNotice</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The connection was closed.</source>
        <translation>Die Verbindung wurde beendet.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Open Remote Login</source>
        <translation>Entfernte Anmeldung öffnen</translation>
    </message>
    <message>
        <source>Runs ssh to this Mac in a terminal, where it can ask what the viewer may not.</source>
        <translation>Startet ssh zu diesem Mac in einem Terminal, wo es fragen kann, was der Viewer nicht fragen darf.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Reach your other Macs from the system tray.</source>
        <translation>Erreichen Sie Ihre anderen Macs über den Infobereich der Kontrollleiste.</translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation>Zeigt diese Hilfe an.</translation>
    </message>
    <message>
        <source>Started at login: wait up to 30 seconds for the system tray.</source>
        <translation>Beim Anmelden gestartet: bis zu 30 Sekunden auf den Infobereich warten.</translation>
    </message>
    <message>
        <source>Try “%1 --help”.</source>
        <translation>Siehe „%1 --help“.</translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
</context>
<context>
    <name>ConnectionErrorText</name>
    <message>
        <source>“%1”</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>This computer needs a password.</source>
        <translation>Dieser Computer verlangt ein Passwort.</translation>
    </message>
    <message>
        <source>This computer needs a user name and password.</source>
        <translation>Dieser Computer verlangt einen Benutzernamen und ein Passwort.</translation>
    </message>
    <message>
        <source>The user name and the password can each be at most %1 bytes long.</source>
        <translation>Benutzername und Passwort dürfen jeweils höchstens %1 Byte lang sein.</translation>
    </message>
    <message>
        <source>The computer closed the connection: it stopped in the middle of a message.</source>
        <translation>Der Computer hat die Verbindung beendet: Er hat mitten in einer Nachricht aufgehört.</translation>
    </message>
    <message>
        <source>The network connection failed: the computer stopped receiving.</source>
        <translation>Die Netzwerkverbindung ist fehlgeschlagen: Der Computer nimmt keine Daten mehr an.</translation>
    </message>
    <message>
        <source>The computer’s address could not be found: no address given.</source>
        <translation>Die Adresse des Computers wurde nicht gefunden: Es ist keine Adresse angegeben.</translation>
    </message>
    <message>
        <source>The user name or password was not accepted. The computer said %1</source>
        <translation>Benutzername oder Passwort wurde nicht akzeptiert. Der Computer meldete %1</translation>
    </message>
    <message>
        <source>The user name or password was not accepted.</source>
        <translation>Benutzername oder Passwort wurde nicht akzeptiert.</translation>
    </message>
    <message>
        <source>The computer refused the connection; check that Screen Sharing is turned on.</source>
        <translation>Der Computer hat die Verbindung abgelehnt; prüfen Sie, ob die Bildschirmfreigabe eingeschaltet ist.</translation>
    </message>
    <message>
        <source>The computer’s address could not be found</source>
        <translation>Die Adresse des Computers wurde nicht gefunden</translation>
    </message>
    <message>
        <source>The computer did not answer in time.</source>
        <translation>Der Computer hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The computer closed the connection</source>
        <translation>Der Computer hat die Verbindung beendet</translation>
    </message>
    <message>
        <source>The computer sent data that could not be understood</source>
        <translation>Der Computer hat Daten gesendet, die nicht verstanden wurden</translation>
    </message>
    <message>
        <source>The computer asks for a sign-in method that is not supported</source>
        <translation>Der Computer verlangt eine Anmeldeart, die nicht unterstützt wird</translation>
    </message>
    <message>
        <source>The computer refused the connection, saying %1</source>
        <translation>Der Computer hat die Verbindung abgelehnt und meldete %1</translation>
    </message>
    <message>
        <source>The computer refused the connection</source>
        <translation>Der Computer hat die Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>The network connection failed</source>
        <translation>Die Netzwerkverbindung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation>Die Verbindung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The computer is turning connections from here away for a while, because too many of them ended without signing in (it said “%1”). Wait a minute, then choose Reconnect.</source>
        <translation>Der Computer weist Verbindungen von hier eine Weile ab, weil zu viele davon ohne Anmeldung endeten (er meldete „%1“). Warten Sie eine Minute und wählen Sie dann „Neu verbinden“.</translation>
    </message>
</context>
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>VNC password</source>
        <translation>VNC-Passwort</translation>
    </message>
    <message>
        <source>Apple user name and password</source>
        <translation>Apple-Benutzername und -Passwort</translation>
    </message>
    <message>
        <source>Connection Info</source>
        <translation>Verbindungsinformationen</translation>
    </message>
    <message>
        <source>Not connected.</source>
        <translation>Nicht verbunden.</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>Computer: %1</source>
        <translation>Computer: %1</translation>
    </message>
    <message>
        <source>Protocol: RFB %1</source>
        <translation>Protokoll: RFB %1</translation>
    </message>
    <message>
        <source>Sign-in: %1</source>
        <translation>Anmeldung: %1</translation>
    </message>
    <message>
        <source>Encoding: %1</source>
        <translation>Kodierung: %1</translation>
    </message>
    <message>
        <source>Screen: %1 × %2</source>
        <translation>Bildschirm: %1 × %2</translation>
    </message>
    <message>
        <source>Received: %1</source>
        <translation>Empfangen: %1</translation>
    </message>
    <message>
        <source>measuring…</source>
        <translation>wird gemessen…</translation>
    </message>
</context>
<context>
    <name>ConnectionTestSection</name>
    <message>
        <source>Test connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Wird getestet…</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Hat geantwortet</translation>
    </message>
    <message>
        <source>Didn&apos;t answer</source>
        <translation>Hat nicht geantwortet</translation>
    </message>
    <message>
        <source>Through SSH on port %1</source>
        <translation>Über SSH auf Port %1</translation>
    </message>
</context>
<context>
    <name>DesktopUrlOpener</name>
    <message>
        <source>%1 could not be started</source>
        <translation>%1 konnte nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>DisplayOpening</name>
    <message>
        <source>cannot open the display</source>
        <translation>Die Anzeige kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>EmptyState</name>
    <message>
        <source>Add your first Mac</source>
        <translation>Fügen Sie Ihren ersten Mac hinzu</translation>
    </message>
    <message>
        <source>Add a Mac…</source>
        <translation>Mac hinzufügen…</translation>
    </message>
    <message>
        <source>Setup guide</source>
        <translation>Einrichtungsanleitung</translation>
    </message>
    <message>
        <source>Reach your Mac with one click: Screen Sharing, SSH or Files.</source>
        <translation>Erreichen Sie Ihren Mac mit einem Klick: Bildschirmfreigabe, SSH oder Dateien.</translation>
    </message>
</context>
<context>
    <name>GeneralView</name>
    <message>
        <source>Open Tidewell at login</source>
        <translation>Tidewell bei der Anmeldung öffnen</translation>
    </message>
    <message>
        <source>Reaching a Mac from outside your network</source>
        <translation>Einen Mac von außerhalb Ihres Netzwerks erreichen</translation>
    </message>
    <message>
        <source>Tidewell doesn&apos;t create the connection: it opens Screen Sharing, SSH and Files to a Mac you can already reach, whether it&apos;s on the same network or on Tailscale.</source>
        <translation>Tidewell stellt die Verbindung nicht selbst her: Es öffnet Bildschirmfreigabe, SSH und Dateien zu einem Mac, den Sie bereits erreichen können, ob im selben Netzwerk oder über Tailscale.</translation>
    </message>
    <message>
        <source>Open the setup guide</source>
        <translation>Einrichtungsanleitung öffnen</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>GuideView</name>
    <message>
        <source>Sign in with the same account</source>
        <translation>Mit demselben Konto anmelden</translation>
    </message>
    <message>
        <source>Turn on sharing on the Mac you want to reach</source>
        <translation>Freigaben auf dem Mac einschalten, den Sie erreichen möchten</translation>
    </message>
    <message>
        <source>Go to System Settings → General → Sharing and turn on Screen Sharing, Remote Login (SSH) and, if you want, File Sharing.</source>
        <translation>Öffnen Sie Systemeinstellungen → Allgemein → Teilen und schalten Sie Bildschirmfreigabe, Entfernte Anmeldung (SSH) und, falls gewünscht, Dateifreigabe ein.</translation>
    </message>
    <message>
        <source>Keep that Mac awake</source>
        <translation>Diesen Mac wach halten</translation>
    </message>
    <message>
        <source>A sleeping Mac can&apos;t answer. In System Settings → Battery (or Energy), turn on “Wake for network access”, or prevent automatic sleeping.</source>
        <translation>Ein Mac im Ruhezustand kann nicht antworten. Schalten Sie in Systemeinstellungen → Batterie (oder Energie) „Ruhezustand bei Netzwerkzugriff beenden“ ein oder verhindern Sie den automatischen Ruhezustand.</translation>
    </message>
    <message>
        <source>Add it in Tidewell</source>
        <translation>In Tidewell hinzufügen</translation>
    </message>
    <message>
        <source>No Tailscale? Tidewell works with any address you can already reach: the same Wi-Fi, a company network, or a local name like %1.</source>
        <translation>Kein Tailscale? Tidewell funktioniert mit jeder Adresse, die Sie bereits erreichen: im selben WLAN, in einem Firmennetzwerk oder mit einem lokalen Namen wie %1.</translation>
    </message>
    <message>
        <source>Setup guide</source>
        <translation>Einrichtungsanleitung</translation>
    </message>
    <message>
        <source>Open Tailscale</source>
        <translation>Tailscale öffnen</translation>
    </message>
    <message>
        <source>Get Tailscale</source>
        <translation>Tailscale herunterladen</translation>
    </message>
    <message>
        <source>Tailscale admin: turn off key expiry</source>
        <translation>Tailscale-Verwaltung: Schlüsselablauf ausschalten</translation>
    </message>
    <message>
        <source>Add a Mac</source>
        <translation>Mac hinzufügen</translation>
    </message>
    <message>
        <source>Install Tailscale on this computer and on your Mac</source>
        <translation>Tailscale auf diesem Computer und auf Ihrem Mac installieren</translation>
    </message>
    <message>
        <source>Do this on this computer and on the Mac you want to reach.</source>
        <translation>Installieren Sie es auf diesem Computer und auf dem Mac, den Sie erreichen möchten.</translation>
    </message>
    <message>
        <source>Use the same account on this computer and on your Mac. Click the Tailscale icon in the tray (or run “tailscale status”): each device shows an address that starts with 100. Copy the one of the Mac you want to reach.</source>
        <translation>Verwenden Sie auf diesem Computer und auf Ihrem Mac dasselbe Konto. Klicken Sie auf das Tailscale-Symbol im Infobereich (oder führen Sie „tailscale status“ aus): Jedes Gerät zeigt eine Adresse, die mit 100 beginnt. Kopieren Sie die Adresse des Macs, den Sie erreichen möchten.</translation>
    </message>
    <message>
        <source>Reach your Mac at home or at work from anywhere. Tidewell opens the connection, and Tailscale (free for personal use) makes this computer and your Mac see each other, even behind a home router that blocks incoming connections.</source>
        <translation>Erreichen Sie Ihren Mac zu Hause oder bei der Arbeit von überall. Tidewell öffnet die Verbindung, und Tailscale (für den privaten Gebrauch kostenlos) sorgt dafür, dass sich dieser Computer und Ihr Mac sehen, selbst hinter einem Heimrouter, der eingehende Verbindungen blockiert.</translation>
    </message>
    <message>
        <source>Open Sharing settings on this computer</source>
        <translation>Freigabe-Einstellungen dieses Computers öffnen</translation>
    </message>
    <message>
        <source>Paste the 100… address (or the Tailscale name), type the macOS user name, then press “Test connection”. The Screen, SSH and Files buttons then work from the tray. Screen opens your VNC viewer (such as TigerVNC or Remmina), or Tidewell&apos;s own viewer when you have none. For Files, install your file manager&apos;s SMB support (gvfs-backends).</source>
        <translation>Fügen Sie die 100…-Adresse (oder den Tailscale-Namen) ein, geben Sie den macOS-Benutzernamen ein und klicken Sie auf „Verbindung testen“. Danach funktionieren die Schaltflächen Bildschirm, SSH und Dateien im Infobereich. Bildschirm öffnet Ihren VNC-Betrachter (etwa TigerVNC oder Remmina) oder, wenn Sie keinen haben, den eigenen Betrachter von Tidewell. Für Dateien installieren Sie die SMB-Unterstützung Ihres Dateimanagers (gvfs-backends).</translation>
    </message>
</context>
<context>
    <name>ListFileNotice</name>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>MacEditor</name>
    <message>
        <source>Mac</source>
        <translation>Mac</translation>
    </message>
    <message>
        <source>Mac mini</source>
        <translation>Mac mini</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>100.x.y.z or name.local</source>
        <translation>100.x.y.z oder name.local</translation>
    </message>
    <message>
        <source>Enter only the address, like 100.64.1.2 or %1. Ports go in the Services section below.</source>
        <translation>Geben Sie nur die Adresse ein, etwa 100.64.1.2 oder %1. Ports gehören in den Abschnitt „Dienste“ weiter unten.</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>macOS user name (optional)</source>
        <translation>macOS-Benutzername (optional)</translation>
    </message>
    <message>
        <source>The user name can&apos;t start with “-” or contain control characters.</source>
        <translation>Der Benutzername darf nicht mit „-“ beginnen und keine Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>Dienste</translation>
    </message>
    <message>
        <source>Fixed-screen viewer</source>
        <translation>Einzelbildschirm-Betrachter</translation>
    </message>
    <message>
        <source>Adds “Screen 1”, “Screen 2”… buttons that open one monitor of this Mac and never switch to another one, even if that monitor briefly disconnects.</source>
        <translation>Fügt Schaltflächen „Bildschirm 1“, „Bildschirm 2“… hinzu, die je einen Monitor dieses Macs öffnen und nie zu einem anderen wechseln, selbst wenn dieser Monitor kurz getrennt wird.</translation>
    </message>
    <message>
        <source>Remove this Mac</source>
        <translation>Diesen Mac entfernen</translation>
    </message>
    <message>
        <source>Fixed-screen viewer: off</source>
        <translation>Einzelbildschirm-Betrachter: aus</translation>
    </message>
    <message numerus="yes">
        <source>Fixed-screen viewer: %n screens</source>
        <translation>
            <numerusform>Einzelbildschirm-Betrachter: %n Bildschirm</numerusform>
            <numerusform>Einzelbildschirm-Betrachter: %n Bildschirme</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove this Mac?</source>
        <translation>Diesen Mac entfernen?</translation>
    </message>
    <message>
        <source>Only the shortcut is removed. Nothing changes on the Mac itself.</source>
        <translation>Nur die Verknüpfung wird entfernt. Auf dem Mac selbst ändert sich nichts.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>On that Mac, turn on Screen Sharing, Remote Login and File Sharing in System Settings → General → Sharing.</source>
        <translation>Schalten Sie auf dem Mac in Systemeinstellungen → Allgemein → Teilen die Bildschirmfreigabe, die entfernte Anmeldung und die Dateifreigabe ein.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Clear the wake address</source>
        <translation>Weckadresse entfernen</translation>
    </message>
    <message>
        <source>Wake address</source>
        <translation>Weckadresse</translation>
    </message>
    <message>
        <source>Learnt while this Mac answered on the local network; “Wake” sends it a wake-up packet when it sleeps.</source>
        <translation>Gelernt, als dieser Mac im lokalen Netzwerk antwortete; „Aufwecken“ schickt ihm ein Wecksignal, wenn er schläft.</translation>
    </message>
    <message>
        <source>Screen Sharing</source>
        <translation>Bildschirmfreigabe</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Always</source>
        <translation>Immer</translation>
    </message>
    <message>
        <source>When the screen port does not answer but SSH does</source>
        <translation>Wenn der Bildschirm-Port nicht antwortet, SSH aber schon</translation>
    </message>
    <message>
        <source>Connect through SSH</source>
        <translation>Über SSH verbinden</translation>
    </message>
    <message>
        <source>The viewer then reaches the screen through ssh, with your keys and ssh settings, and never asks for a password. Automatic does so when the screen port does not answer but SSH does.</source>
        <translation>Der Viewer erreicht den Bildschirm dann über ssh, mit Ihren Schlüsseln und ssh-Einstellungen, und fragt nie nach einem Passwort. „Automatisch“ tut das, wenn der Bildschirm-Port nicht antwortet, SSH aber schon.</translation>
    </message>
    <message>
        <source>View only</source>
        <translation>Nur ansehen</translation>
    </message>
    <message>
        <source>The viewer shows the screen but sends no keys, clicks or pointer moves.</source>
        <translation>Der Viewer zeigt den Bildschirm, sendet aber keine Tasten, Klicks oder Zeigerbewegungen.</translation>
    </message>
    <message>
        <source>Send Command for Control</source>
        <translation>Befehl statt Control senden</translation>
    </message>
    <message>
        <source>Control+C becomes Command+C on the Mac, as a Linux keyboard&apos;s habits expect; the Super key then sends Control.</source>
        <translation>Control+C wird auf dem Mac zu Befehl+C, wie man es von einer Linux-Tastatur gewohnt ist; die Super-Taste sendet dann Control.</translation>
    </message>
</context>
<context>
    <name>MacRow</name>
    <message>
        <source>New Mac</source>
        <translation>Neuer Mac</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>Screen %1</source>
        <translation>Bildschirm %1</translation>
    </message>
    <message>
        <source>Wake</source>
        <translation>Aufwecken</translation>
    </message>
    <message>
        <source>Wake %1</source>
        <translation>%1 aufwecken</translation>
    </message>
    <message>
        <source>Sends %1 a wake-up packet over the local network.</source>
        <translation>Schickt %1 ein Wecksignal über das lokale Netzwerk.</translation>
    </message>
    <message>
        <source>All screens</source>
        <translation>Alle Bildschirme</translation>
    </message>
    <message>
        <source>Opens every screen, each full screen on one of your monitors from left to right.</source>
        <translation>Öffnet jeden Bildschirm, jeden im Vollbild auf einem Ihrer Monitore, von links nach rechts.</translation>
    </message>
    <message>
        <source>Screen (SSH)</source>
        <translation>Bildschirm (SSH)</translation>
    </message>
    <message>
        <source>Screen Sharing through SSH</source>
        <translation>Bildschirmfreigabe über SSH</translation>
    </message>
    <message>
        <source>Screen Sharing through SSH: Tidewell&apos;s viewer reaches the screen of %1 through its SSH server.</source>
        <translation>Bildschirmfreigabe über SSH: Der Viewer von Tidewell erreicht den Bildschirm von %1 über dessen SSH-Server.</translation>
    </message>
</context>
<context>
    <name>MacStore</name>
    <message>
        <source>Couldn&apos;t save your list of Macs: </source>
        <translation>Ihre Liste der Macs konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Not set up</source>
        <translation>Nicht eingerichtet</translation>
    </message>
    <message>
        <source>No services enabled</source>
        <translation>Keine Dienste eingeschaltet</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>Wird geprüft…</translation>
    </message>
    <message>
        <source>Not reachable</source>
        <translation>Nicht erreichbar</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Check the address and user name of this Mac in Settings.</source>
        <translation>Prüfen Sie die Adresse und den Benutzernamen dieses Macs in den Einstellungen.</translation>
    </message>
    <message>
        <source>%1 is online, but %2 seems to be off. Turn it on in System Settings → General → Sharing on that Mac.</source>
        <translation>%1 ist online, aber %2 scheint ausgeschaltet zu sein. Schalten Sie den Dienst auf dem Mac in Systemeinstellungen → Allgemein → Teilen ein.</translation>
    </message>
    <message>
        <source>Approve Tidewell in your desktop&apos;s settings for startup applications.</source>
        <translation>Genehmigen Sie Tidewell in den Autostart-Einstellungen Ihrer Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>%1 isn&apos;t answering. It may be asleep, its sharing services may be off, or the connection between this computer and the Mac may be down (for example, Tailscale is not connected).</source>
        <translation>%1 antwortet nicht. Vielleicht ist der Mac im Ruhezustand, seine Freigabedienste sind aus oder die Verbindung zwischen diesem Computer und dem Mac ist unterbrochen (zum Beispiel ist Tailscale nicht verbunden).</translation>
    </message>
    <message>
        <source>Waking…</source>
        <translation>Wird aufgeweckt…</translation>
    </message>
    <message>
        <source>%1 could not be woken: %2.</source>
        <translation>%1 konnte nicht aufgeweckt werden: %2.</translation>
    </message>
    <message>
        <source>Nothing on this computer opens File Sharing links (smb://). Install a file manager with SMB support, for example GVfs&apos;s backends (the gvfs-backends package).</source>
        <translation>Auf diesem Computer öffnet nichts Dateifreigabe-Links (smb://). Installieren Sie einen Dateimanager mit SMB-Unterstützung, zum Beispiel die Backends von GVfs (Paket gvfs-backends).</translation>
    </message>
    <message>
        <source>File Sharing on %1 couldn&apos;t be opened (%2). Install a file manager with SMB support, for example GVfs&apos;s backends (the gvfs-backends package).</source>
        <translation>Die Dateifreigabe auf %1 konnte nicht geöffnet werden (%2). Installieren Sie einen Dateimanager mit SMB-Unterstützung, zum Beispiel die Backends von GVfs (Paket gvfs-backends).</translation>
    </message>
    <message>
        <source>Nothing on this computer opens Remote Login links (ssh://), and no terminal was found. Install a terminal emulator.</source>
        <translation>Auf diesem Computer öffnet nichts Links für entfernte Anmeldung (ssh://), und es wurde kein Terminal gefunden. Installieren Sie ein Terminalprogramm.</translation>
    </message>
    <message>
        <source>The link to %1 is too long to open. Shorten the user name in Settings.</source>
        <translation>Der Link zu %1 ist zu lang zum Öffnen. Kürzen Sie den Benutzernamen in den Einstellungen.</translation>
    </message>
    <message>
        <source>ssh does not accept the user name of %1 (it contains characters such as ; | &amp; or quotes). Check the user name in Settings.</source>
        <translation>ssh nimmt den Benutzernamen von %1 nicht an (er enthält Zeichen wie ; | &amp; oder Anführungszeichen). Prüfen Sie den Benutzernamen in den Einstellungen.</translation>
    </message>
    <message>
        <source>%1 on %2 couldn&apos;t be opened: %3</source>
        <translation>%1 auf %2 konnte nicht geöffnet werden: %3</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is not a list of Macs, and moving it to %1 failed: %2</source>
        <translation>sie ist keine Liste von Macs, und sie nach %1 zu verschieben ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Couldn&apos;t read your list of Macs at %1: %2. The file is left as it is; when you change the list, it is moved to %3 first.</source>
        <translation>Ihre Liste der Macs in %1 konnte nicht gelesen werden: %2. Die Datei bleibt, wie sie ist; wenn Sie die Liste ändern, wird sie zuerst nach %3 verschoben.</translation>
    </message>
    <message>
        <source>the file that couldn&apos;t be read can&apos;t be moved to %1 (%2), so it is left as it is.</source>
        <translation>die Datei, die nicht gelesen werden konnte, lässt sich nicht nach %1 verschieben (%2) und bleibt darum, wie sie ist.</translation>
    </message>
    <message>
        <source>Your list of Macs that couldn&apos;t be read was moved to %1.</source>
        <translation>Ihre Liste der Macs, die nicht gelesen werden konnte, wurde nach %1 verschoben.</translation>
    </message>
    <message>
        <source>it is not a list of Macs</source>
        <translation>sie ist keine Liste von Macs</translation>
    </message>
    <message>
        <source>Your list of Macs couldn&apos;t be read, so Tidewell starts with an empty list. The file was moved to %1.</source>
        <translation>Ihre Liste der Macs konnte nicht gelesen werden, darum beginnt Tidewell mit einer leeren Liste. Die Datei wurde nach %1 verschoben.</translation>
    </message>
    <message>
        <source>another program changed the file, and keeping its version as %1 failed: %2</source>
        <translation>ein anderes Programm hat die Datei geändert, und seine Fassung als %1 aufzubewahren ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Another program changed your list of Macs while you were editing it. Your list is saved; the other version was moved to %1.</source>
        <translation>Ein anderes Programm hat Ihre Liste der Macs geändert, während Sie sie bearbeitet haben. Ihre Liste ist gesichert; die andere Fassung wurde nach %1 verschoben.</translation>
    </message>
    <message>
        <source>Another program left your list of Macs unreadable. It was moved to %1, and your list was saved again.</source>
        <translation>Ein anderes Programm hat Ihre Liste der Macs unlesbar hinterlassen. Sie wurde nach %1 verschoben, und Ihre Liste wurde erneut gesichert.</translation>
    </message>
    <message>
        <source>it is larger than %1 MB, more than a list of Macs can be</source>
        <translation>sie ist größer als %1 MB, mehr als eine Liste von Macs sein kann</translation>
    </message>
</context>
<context>
    <name>MenuView</name>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Quit Tidewell</source>
        <translation>Tidewell beenden</translation>
    </message>
</context>
<context>
    <name>NearbyMacsMenu</name>
    <message>
        <source>New Mac</source>
        <translation>Neuer Mac</translation>
    </message>
    <message>
        <source>On this network</source>
        <translation>In diesem Netzwerk</translation>
    </message>
    <message>
        <source>Discovery is unavailable: the Avahi daemon is not running.</source>
        <translation>Die Suche ist nicht verfügbar: Der Avahi-Dienst läuft nicht.</translation>
    </message>
    <message>
        <source>Looking for Macs…</source>
        <translation>Macs werden gesucht…</translation>
    </message>
    <message>
        <source>%1 — %2 · %3</source>
        <translation>%1 — %2 · %3</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 (in your list)</source>
        <translation>%1 (in Ihrer Liste)</translation>
    </message>
    <message>
        <source>This Mac is already in your list.</source>
        <translation>Dieser Mac ist schon in Ihrer Liste.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>Waiting for screen %1…</source>
        <translation>Warten auf Bildschirm %1…</translation>
    </message>
    <message>
        <source>Waiting for a screen…</source>
        <translation>Warten auf einen Bildschirm…</translation>
    </message>
    <message>
        <source>The computer stopped answering…</source>
        <translation>Der Computer antwortet nicht mehr…</translation>
    </message>
    <message>
        <source>%1 (%2 × %3)</source>
        <translation>%1 (%2 × %3)</translation>
    </message>
</context>
<context>
    <name>Service</name>
    <message>
        <source>Screen Sharing</source>
        <translation>Bildschirmfreigabe</translation>
    </message>
    <message>
        <source>Remote Login</source>
        <translation>Entfernte Anmeldung</translation>
    </message>
    <message>
        <source>File Sharing</source>
        <translation>Dateifreigabe</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Bildschirm</translation>
    </message>
    <message>
        <source>SSH</source>
        <translation>SSH</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
</context>
<context>
    <name>ServiceRow</name>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Add a Mac</source>
        <translation>Mac hinzufügen</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Add a Mac</source>
        <translation>Mac hinzufügen</translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation>Seitenleiste</translation>
    </message>
</context>
<context>
    <name>SidebarModel</name>
    <message>
        <source>New Mac</source>
        <translation>Neuer Mac</translation>
    </message>
    <message>
        <source>Macs</source>
        <translation>Macs</translation>
    </message>
    <message>
        <source>Setup guide</source>
        <translation>Einrichtungsanleitung</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
</context>
<context>
    <name>SignInForm</name>
    <message>
        <source>Sign in to %1</source>
        <translation>Bei %1 anmelden</translation>
    </message>
    <message>
        <source>The user name or password was not accepted.</source>
        <translation>Benutzername oder Passwort wurde nicht akzeptiert.</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Passwort merken</translation>
    </message>
</context>
<context>
    <name>StepBadge</name>
    <message>
        <source>Step %1</source>
        <translation>Schritt %1</translation>
    </message>
</context>
<context>
    <name>SymbolPicker</name>
    <message>
        <source>Desktop computer</source>
        <translation>Desktop-Computer</translation>
    </message>
    <message>
        <source>Mac mini</source>
        <translation>Mac mini</translation>
    </message>
    <message>
        <source>Laptop</source>
        <translation>Laptop</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>House</source>
        <translation>Zuhause</translation>
    </message>
    <message>
        <source>Office</source>
        <translation>Büro</translation>
    </message>
</context>
<context>
    <name>TidewellApp</name>
    <message>
        <source>Tidewell</source>
        <translation>Tidewell</translation>
    </message>
    <message numerus="yes">
        <source>%n Mac(s) online</source>
        <translation>
            <numerusform>%n Mac online</numerusform>
            <numerusform>%n Macs online</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TrayAdvice</name>
    <message>
        <source>For a Tidewell icon in the top bar, turn on GNOME&apos;s AppIndicator extension (package gnome-shell-extension-appindicator).</source>
        <translation>Für ein Tidewell-Symbol in der oberen Leiste schalten Sie GNOMEs AppIndicator-Erweiterung ein (Paket gnome-shell-extension-appindicator).</translation>
    </message>
    <message>
        <source>For a Tidewell icon, add a panel with a system tray (notification area) to your desktop.</source>
        <translation>Für ein Tidewell-Symbol fügen Sie Ihrem Desktop eine Leiste mit Systemabschnitt (Benachrichtigungsfeld) hinzu.</translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Open Tidewell</source>
        <translation>Tidewell öffnen</translation>
    </message>
    <message>
        <source>All Macs…</source>
        <translation>Alle Macs…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Quit Tidewell</source>
        <translation>Tidewell beenden</translation>
    </message>
    <message>
        <source>Screen %1</source>
        <translation>Bildschirm %1</translation>
    </message>
    <message>
        <source>Wake</source>
        <translation>Aufwecken</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
</context>
<context>
    <name>TunnelRefusalText</name>
    <message>
        <source>ssh does not know this Mac&apos;s host key yet: connect once in a terminal to check and accept it.</source>
        <translation>ssh kennt den Host-Schlüssel dieses Macs noch nicht: Verbinden Sie sich einmal in einem Terminal, um ihn zu prüfen und anzunehmen.</translation>
    </message>
    <message>
        <source>This Mac&apos;s SSH host key is not the one ssh knows: connect once in a terminal to see why.</source>
        <translation>Der SSH-Host-Schlüssel dieses Macs ist nicht der, den ssh kennt: Verbinden Sie sich einmal in einem Terminal, um zu sehen, warum.</translation>
    </message>
    <message>
        <source>The Mac&apos;s SSH server did not accept your keys (permission denied); the viewer never types a password, so sign in once in a terminal or add your key to the Mac.</source>
        <translation>Der SSH-Server des Macs hat Ihre Schlüssel nicht angenommen (Zugriff verweigert); der Viewer gibt nie ein Passwort ein, melden Sie sich also einmal in einem Terminal an oder hinterlegen Sie Ihren Schlüssel auf dem Mac.</translation>
    </message>
    <message>
        <source>There is no route from this computer to the Mac&apos;s SSH server.</source>
        <translation>Von diesem Computer führt keine Route zum SSH-Server des Macs.</translation>
    </message>
    <message>
        <source>The Mac refused SSH; check that Remote Login is turned on.</source>
        <translation>Der Mac hat SSH abgelehnt; prüfen Sie, ob „Entfernte Anmeldung“ eingeschaltet ist.</translation>
    </message>
    <message>
        <source>The Mac&apos;s SSH server did not answer in time.</source>
        <translation>Der SSH-Server des Macs hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>ssh could not find the Mac&apos;s address.</source>
        <translation>ssh konnte die Adresse des Macs nicht finden.</translation>
    </message>
    <message>
        <source>The Mac&apos;s SSH server does not forward connections, so it cannot carry Screen Sharing.</source>
        <translation>Der SSH-Server des Macs leitet keine Verbindungen weiter und kann die Bildschirmfreigabe daher nicht tragen.</translation>
    </message>
    <message>
        <source>SSH reached the Mac, but Screen Sharing did not answer there; check that it is turned on.</source>
        <translation>SSH hat den Mac erreicht, aber die Bildschirmfreigabe hat dort nicht geantwortet; prüfen Sie, ob sie eingeschaltet ist.</translation>
    </message>
    <message>
        <source>The SSH tunnel to the Mac failed.</source>
        <translation>Der SSH-Tunnel zum Mac ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The SSH tunnel to the Mac failed: %1</source>
        <translation>Der SSH-Tunnel zum Mac ist fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>UnansweredText</name>
    <message>
        <source>%1 could not be found on this network.</source>
        <translation>%1 wurde in diesem Netzwerk nicht gefunden.</translation>
    </message>
    <message>
        <source>%1 refused %2: is it switched on in the Mac&apos;s Sharing settings?</source>
        <translation>%1 hat %2 abgelehnt: Ist es in den Freigabe-Einstellungen des Macs eingeschaltet?</translation>
    </message>
    <message>
        <source>%1 did not answer within %2 seconds: is it asleep or off the VPN?</source>
        <translation>%1 hat nicht innerhalb von %2 Sekunden geantwortet: Ist er im Ruhezustand oder nicht mit dem VPN verbunden?</translation>
    </message>
    <message>
        <source>This computer has no route to %1: is it connected to the right network or VPN?</source>
        <translation>Dieser Computer hat keine Route zu %1: Ist er mit dem richtigen Netzwerk oder VPN verbunden?</translation>
    </message>
    <message>
        <source>%1 could not be reached for %2: %3.</source>
        <translation>%1 war für %2 nicht erreichbar: %3.</translation>
    </message>
    <message>
        <source>Answered on port %1</source>
        <translation>Hat auf Port %1 geantwortet</translation>
    </message>
    <message>
        <source>Name not found</source>
        <translation>Name nicht gefunden</translation>
    </message>
    <message>
        <source>Refused on port %1</source>
        <translation>Auf Port %1 abgelehnt</translation>
    </message>
    <message>
        <source>No answer on port %1</source>
        <translation>Keine Antwort auf Port %1</translation>
    </message>
    <message>
        <source>No route to port %1</source>
        <translation>Keine Route zu Port %1</translation>
    </message>
    <message>
        <source>Failed on port %1: %2</source>
        <translation>Fehlgeschlagen auf Port %1: %2</translation>
    </message>
</context>
<context>
    <name>ViewerContent</name>
    <message>
        <source>Screen</source>
        <translation>Bildschirm</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>The password could not be saved in the keyring, so you will be asked for it next time.</source>
        <translation>Das Passwort konnte nicht im Schlüsselbund gesichert werden, daher werden Sie beim nächsten Mal erneut danach gefragt.</translation>
    </message>
    <message>
        <source>The copied text is larger than %1 can take (%2), so it was not sent.</source>
        <translation>Der kopierte Text ist größer, als %1 annehmen kann (%2), und wurde daher nicht gesendet.</translation>
    </message>
    <message>
        <source>Full Screen On</source>
        <translation>Vollbild auf</translation>
    </message>
    <message>
        <source>Leave All Full Screen</source>
        <translation>Alle Vollbilder beenden</translation>
    </message>
    <message>
        <source>Send Keys</source>
        <translation>Tasten senden</translation>
    </message>
    <message>
        <source>Command+Tab (switch apps)</source>
        <translation>Befehl+Tab (Apps wechseln)</translation>
    </message>
    <message>
        <source>Command+Space (Spotlight)</source>
        <translation>Befehl+Leertaste (Spotlight)</translation>
    </message>
    <message>
        <source>Command+Option+Escape (Force Quit)</source>
        <translation>Befehl+Wahl+Esc (Sofort beenden)</translation>
    </message>
    <message>
        <source>Control+Up (Mission Control)</source>
        <translation>Control+Pfeil nach oben (Mission Control)</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Bildschirm aktualisieren</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>View Only</source>
        <translation>Nur ansehen</translation>
    </message>
    <message>
        <source>Connection Info…</source>
        <translation>Verbindungsinformationen…</translation>
    </message>
</context>
<context>
    <name>ViewerSession</name>
    <message>
        <source>ssh does not accept the user name of this Mac (it contains characters such as ; | &amp; or quotes). Check the user name in Settings.</source>
        <translation>ssh akzeptiert den Benutzernamen dieses Macs nicht (er enthält Zeichen wie ; | &amp; oder Anführungszeichen). Prüfen Sie den Benutzernamen in den Einstellungen.</translation>
    </message>
</context>
<context>
    <name>ViewerWindow</name>
    <message>
        <source>This Mac is no longer in the list.</source>
        <translation>Dieser Mac ist nicht mehr in der Liste.</translation>
    </message>
</context>
<context>
    <name>WatchedLaunch</name>
    <message>
        <source>%1 ended with status %2</source>
        <translation>%1 endete mit Status %2</translation>
    </message>
    <message>
        <source>%1 crashed</source>
        <translation>%1 ist abgestürzt</translation>
    </message>
</context>
<context>
    <name>WindowManager</name>
    <message>
        <source>Tidewell Settings</source>
        <translation>Tidewell-Einstellungen</translation>
    </message>
    <message>
        <source>Tidewell Viewer</source>
        <translation>Tidewell-Betrachter</translation>
    </message>
</context>
<context>
    <name>XdgAutostartLoginItems</name>
    <message>
        <source>Couldn&apos;t create the folder %1.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Tidewell can&apos;t tell where its program file is, so it can&apos;t open at login.</source>
        <translation>Tidewell kann nicht feststellen, wo seine Programmdatei liegt, und kann daher nicht bei der Anmeldung öffnen.</translation>
    </message>
    <message>
        <source>Tidewell isn&apos;t set to open at login.</source>
        <translation>Tidewell ist nicht so eingestellt, dass es bei der Anmeldung öffnet.</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove %1: %2</source>
        <translation>%1 konnte nicht entfernt werden: %2</translation>
    </message>
</context>
</TS>
