object Form1: TForm1
  Caption = 'It''s a test'
  ClientWidth = 120
  ClientHeight = 80
  BorderIcons = [biSystemMenu, biMinimize]
  object Panel1: TPanel
    Left = -4
    Width = 60
    Height = 40
    Color = 8421504
    object Label1: TLabel
      Caption = '&Name'
    end
    object Button1: TButton
      Caption = 'O&K'
      Default = True
      OnClick = Button1Click
    end
  end
  object List: TComboBox
    Items.Strings = (
      'one'
      'two')
    ItemIndex = 1
    OnChange = WhichBitmapChange
  end
  object Tick: TTimer
    Interval = 10
    OnTimer = TimerMaxTimer
  end
end
