<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>reelout::CAboutDlg</name>
    <message>
        <source>Reeloutのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Reelout</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>reelout::CDriveSelectDlg</name>
    <message>
        <source>使用するドライブを選択してください</source>
        <translation>Select the drive to use</translation>
    </message>
    <message>
        <source>ディスクイメージを開く</source>
        <translation>Open a disc image</translation>
    </message>
    <message>
        <source>選択</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>ディスクイメージまたはドライブを開けません:
%1</source>
        <translation>Cannot open the disc image or drive:
%1</translation>
    </message>
    <message>
        <source>ディスクイメージ (*.iso *.img *.bin)</source>
        <translation>Disc images (*.iso *.img *.bin)</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>ディスクが入っていないか、読み取れません。</source>
        <translation>There is no disc in the drive, or it cannot be read.</translation>
    </message>
    <message>
        <source>このゲームのディスクではありません (ボリューム名: &quot;%1&quot;)。</source>
        <translation>This is not the game&apos;s disc (volume identifier: &quot;%1&quot;).</translation>
    </message>
    <message>
        <source>ディスクの大きさ (%1 セクタ) がどの版とも合いません。</source>
        <translation>The disc&apos;s size (%1 sectors) matches no known edition of the game.</translation>
    </message>
</context>
<context>
    <name>reelout::CReeloutDlg</name>
    <message>
        <source>状態 :</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>変換開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>中断</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>環境設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>ドライブの選択</source>
        <translation>Select Drive</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About Reelout...</translation>
    </message>
    <message>
        <source>★</source>
        <translation>★</translation>
    </message>
    <message>
        <source>変換中はドライブを変更できません。</source>
        <translation>The drive cannot be changed while movies are being extracted.</translation>
    </message>
</context>
</TS>
