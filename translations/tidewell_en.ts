<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ClosedNotice</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Remote Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs ssh to this Mac in a terminal, where it can ask what the viewer may not.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Reach your other Macs from the system tray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displays this help.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Started at login: wait up to 30 seconds for the system tray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try “%1 --help”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected argument “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionErrorText</name>
    <message>
        <source>“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer needs a password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer needs a user name and password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name and the password can each be at most %1 bytes long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer closed the connection: it stopped in the middle of a message.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network connection failed: the computer stopped receiving.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer’s address could not be found: no address given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name or password was not accepted. The computer said %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name or password was not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer refused the connection; check that Screen Sharing is turned on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer’s address could not be found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer closed the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer sent data that could not be understood</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer asks for a sign-in method that is not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer refused the connection, saying %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer refused the connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network connection failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer is turning connections from here away for a while, because too many of them ended without signing in (it said “%1”). Wait a minute, then choose Reconnect.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionInfoDialog</name>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VNC password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apple user name and password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Computer: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol: RFB %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sign-in: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encoding: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen: %1 × %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>measuring…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectionTestSection</name>
    <message>
        <source>Test connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Didn&apos;t answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Through SSH on port %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopUrlOpener</name>
    <message>
        <source>%1 could not be started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisplayOpening</name>
    <message>
        <source>cannot open the display</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmptyState</name>
    <message>
        <source>Add your first Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a Mac…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reach your Mac with one click: Screen Sharing, SSH or Files.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GeneralView</name>
    <message>
        <source>Open Tidewell at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reaching a Mac from outside your network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tidewell doesn&apos;t create the connection: it opens Screen Sharing, SSH and Files to a Mac you can already reach, whether it&apos;s on the same network or on Tailscale.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the setup guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GuideView</name>
    <message>
        <source>Sign in with the same account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on sharing on the Mac you want to reach</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to System Settings → General → Sharing and turn on Screen Sharing, Remote Login (SSH) and, if you want, File Sharing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep that Mac awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sleeping Mac can&apos;t answer. In System Settings → Battery (or Energy), turn on “Wake for network access”, or prevent automatic sleeping.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add it in Tidewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Tailscale? Tidewell works with any address you can already reach: the same Wi-Fi, a company network, or a local name like %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Tailscale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Tailscale</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tailscale admin: turn off key expiry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Install Tailscale on this computer and on your Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do this on this computer and on the Mac you want to reach.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the same account on this computer and on your Mac. Click the Tailscale icon in the tray (or run “tailscale status”): each device shows an address that starts with 100. Copy the one of the Mac you want to reach.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reach your Mac at home or at work from anywhere. Tidewell opens the connection, and Tailscale (free for personal use) makes this computer and your Mac see each other, even behind a home router that blocks incoming connections.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Sharing settings on this computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the 100… address (or the Tailscale name), type the macOS user name, then press “Test connection”. The Screen, SSH and Files buttons then work from the tray. Screen opens your VNC viewer (such as TigerVNC or Remmina), or Tidewell&apos;s own viewer when you have none. For Files, install your file manager&apos;s SMB support (gvfs-backends).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListFileNotice</name>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacEditor</name>
    <message>
        <source>Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mac mini</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100.x.y.z or name.local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter only the address, like 100.64.1.2 or %1. Ports go in the Services section below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>macOS user name (optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name can&apos;t start with “-” or contain control characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Services</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed-screen viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds “Screen 1”, “Screen 2”… buttons that open one monitor of this Mac and never switch to another one, even if that monitor briefly disconnects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove this Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed-screen viewer: off</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Fixed-screen viewer: %n screens</source>
        <translation>
            <numerusform>Fixed-screen viewer: %n screen</numerusform>
            <numerusform>Fixed-screen viewer: %n screens</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove this Mac?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the shortcut is removed. Nothing changes on the Mac itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On that Mac, turn on Screen Sharing, Remote Login and File Sharing in System Settings → General → Sharing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear the wake address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wake address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learnt while this Mac answered on the local network; “Wake” sends it a wake-up packet when it sleeps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When the screen port does not answer but SSH does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect through SSH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The viewer then reaches the screen through ssh, with your keys and ssh settings, and never asks for a password. Automatic does so when the screen port does not answer but SSH does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The viewer shows the screen but sends no keys, clicks or pointer moves.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Command for Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control+C becomes Command+C on the Mac, as a Linux keyboard&apos;s habits expect; the Super key then sends Control.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacRow</name>
    <message>
        <source>New Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wake %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sends %1 a wake-up packet over the local network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All screens</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opens every screen, each full screen on one of your monitors from left to right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen (SSH)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Sharing through SSH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Sharing through SSH: Tidewell&apos;s viewer reaches the screen of %1 through its SSH server.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MacStore</name>
    <message>
        <source>Couldn&apos;t save your list of Macs: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not set up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No services enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not reachable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the address and user name of this Mac in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is online, but %2 seems to be off. Turn it on in System Settings → General → Sharing on that Mac.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Approve Tidewell in your desktop&apos;s settings for startup applications.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 isn&apos;t answering. It may be asleep, its sharing services may be off, or the connection between this computer and the Mac may be down (for example, Tailscale is not connected).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waking…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be woken: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing on this computer opens File Sharing links (smb://). Install a file manager with SMB support, for example GVfs&apos;s backends (the gvfs-backends package).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Sharing on %1 couldn&apos;t be opened (%2). Install a file manager with SMB support, for example GVfs&apos;s backends (the gvfs-backends package).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing on this computer opens Remote Login links (ssh://), and no terminal was found. Install a terminal emulator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The link to %1 is too long to open. Shorten the user name in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ssh does not accept the user name of %1 (it contains characters such as ; | &amp; or quotes). Check the user name in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 on %2 couldn&apos;t be opened: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a list of Macs, and moving it to %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t read your list of Macs at %1: %2. The file is left as it is; when you change the list, it is moved to %3 first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file that couldn&apos;t be read can&apos;t be moved to %1 (%2), so it is left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your list of Macs that couldn&apos;t be read was moved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a list of Macs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your list of Macs couldn&apos;t be read, so Tidewell starts with an empty list. The file was moved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program changed the file, and keeping its version as %1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed your list of Macs while you were editing it. Your list is saved; the other version was moved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program left your list of Macs unreadable. It was moved to %1, and your list was saved again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is larger than %1 MB, more than a list of Macs can be</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuView</name>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Tidewell</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NearbyMacsMenu</name>
    <message>
        <source>New Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On this network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discovery is unavailable: the Avahi daemon is not running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for Macs…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2 · %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (in your list)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Mac is already in your list.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Connecting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for screen %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for a screen…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The computer stopped answering…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 × %3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Service</name>
    <message>
        <source>Screen Sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Sharing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServiceRow</name>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Add a Mac</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Add a Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SidebarModel</name>
    <message>
        <source>New Mac</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Macs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SignInForm</name>
    <message>
        <source>Sign in to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name or password was not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StepBadge</name>
    <message>
        <source>Step %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SymbolPicker</name>
    <message>
        <source>Desktop computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mac mini</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laptop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>House</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Office</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TidewellApp</name>
    <message>
        <source>Tidewell</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For a Tidewell icon, add a panel with a system tray (notification area) to your desktop.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TrayMenu</name>
    <message>
        <source>Open Tidewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Macs…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Tidewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TunnelRefusalText</name>
    <message>
        <source>ssh does not know this Mac&apos;s host key yet: connect once in a terminal to check and accept it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Mac&apos;s SSH host key is not the one ssh knows: connect once in a terminal to see why.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Mac&apos;s SSH server did not accept your keys (permission denied); the viewer never types a password, so sign in once in a terminal or add your key to the Mac.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no route from this computer to the Mac&apos;s SSH server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Mac refused SSH; check that Remote Login is turned on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Mac&apos;s SSH server did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ssh could not find the Mac&apos;s address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Mac&apos;s SSH server does not forward connections, so it cannot carry Screen Sharing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSH reached the Mac, but Screen Sharing did not answer there; check that it is turned on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The SSH tunnel to the Mac failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The SSH tunnel to the Mac failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnansweredText</name>
    <message>
        <source>%1 could not be found on this network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 refused %2: is it switched on in the Mac&apos;s Sharing settings?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not answer within %2 seconds: is it asleep or off the VPN?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This computer has no route to %1: is it connected to the right network or VPN?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be reached for %2: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answered on port %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refused on port %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No answer on port %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No route to port %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed on port %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewerContent</name>
    <message>
        <source>Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password could not be saved in the keyring, so you will be asked for it next time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The copied text is larger than %1 can take (%2), so it was not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Screen On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave All Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command+Tab (switch apps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command+Space (Spotlight)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command+Option+Escape (Force Quit)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control+Up (Mission Control)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Info…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewerSession</name>
    <message>
        <source>ssh does not accept the user name of this Mac (it contains characters such as ; | &amp; or quotes). Check the user name in Settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewerWindow</name>
    <message>
        <source>This Mac is no longer in the list.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchedLaunch</name>
    <message>
        <source>%1 ended with status %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 crashed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowManager</name>
    <message>
        <source>Tidewell Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tidewell Viewer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XdgAutostartLoginItems</name>
    <message>
        <source>Couldn&apos;t create the folder %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tidewell can&apos;t tell where its program file is, so it can&apos;t open at login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tidewell isn&apos;t set to open at login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t remove %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
