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
    <message>
        <source>ディスクイメージではありません (ISO 9660 のボリュームがありません)。</source>
        <translation>This is not a disc image (it holds no ISO 9660 volume).</translation>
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
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>すべてに印をつける(&amp;A)</source>
        <translation>Mark &amp;all</translation>
    </message>
    <message>
        <source>印をすべて外す(&amp;C)</source>
        <translation>&amp;Clear marks</translation>
    </message>
    <message>
        <source>印を反転する(&amp;I)</source>
        <translation>&amp;Invert marks</translation>
    </message>
    <message>
        <source>環境設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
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
    <message>
        <source>ディスクを取り出せませんでした。</source>
        <translation>The disc could not be ejected.</translation>
    </message>
    <message>
        <source>出力先フォルダ...</source>
        <translation>Output folder...</translation>
    </message>
    <message>
        <source>出力先フォルダ</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>同時に変換する動画の数...</source>
        <translation>Movies at once...</translation>
    </message>
    <message>
        <source>同時に変換する動画の数</source>
        <translation>Movies at once</translation>
    </message>
    <message>
        <source>ディスクイメージから同時に変換する動画の数
(ドライブからは常に 1 つずつ):</source>
        <translation>Movies extracted at once from a disc image
(from a drive always one at a time):</translation>
    </message>
    <message>
        <source>出力先: %1</source>
        <translation>Output: %1</translation>
    </message>
    <message>
        <source>MPEG-2 と WAV ファイル</source>
        <translation>MPEG-2 and WAV files</translation>
    </message>
    <message>
        <source>Matroska (.mkv)</source>
        <translation>Matroska (.mkv)</translation>
    </message>
    <message>
        <source>両方</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>ファイル: MPEG-2 と WAV</source>
        <translation>Files: MPEG-2 and WAV</translation>
    </message>
    <message>
        <source>ファイル: Matroska (.mkv)</source>
        <translation>Files: Matroska (.mkv)</translation>
    </message>
    <message>
        <source>ファイル: MPEG-2 と WAV、Matroska (.mkv)</source>
        <translation>Files: MPEG-2 and WAV, Matroska (.mkv)</translation>
    </message>
    <message>
        <source>ほか %1 個</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>出力先フォルダに次のファイルが既にあります。置き換えますか?

%1</source>
        <translation>The output folder already holds these files. Replace them?

%1</translation>
    </message>
    <message>
        <source>置き換える</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>それらの動画を飛ばす</source>
        <translation>Skip those movies</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>出力先フォルダを作れません:
%1</source>
        <translation>Cannot create the output folder:
%1</translation>
    </message>
    <message>
        <source>挙げた動画のファイルには、止まったところまでのフレームだけが入っています。</source>
        <translation>The files of the movies listed hold only the frames up to where they stopped.</translation>
    </message>
    <message>
        <source>出力先フォルダを開く</source>
        <translation>Open output folder</translation>
    </message>
    <message>
        <source>%1 (中断)</source>
        <translation>%1 (stopped)</translation>
    </message>
    <message>
        <source>経過 %1</source>
        <translation>%1 elapsed</translation>
    </message>
    <message>
        <source>残り %1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>変換後にディスクを取り出す</source>
        <translation>Eject the disc when done</translation>
    </message>
    <message>
        <source>%1 本選択</source>
        <translation>%1 marked</translation>
    </message>
    <message>
        <source>変換を中止して終了しますか?</source>
        <translation>Stop the extraction and quit?</translation>
    </message>
</context>
</TS>
