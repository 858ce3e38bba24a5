object AboutBox: TAboutBox
  BorderStyle = bsDialog
  Icon = MAINICON
  OnClose = FormClose
  object Shown: TImage
    Picture = STONE
    Stretch = True
  end
  object Glyph: TBitBtn
    Kind = bkHelp
  end
end
