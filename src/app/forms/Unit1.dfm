object Form1: TForm1
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Morvello'
  ClientHeight = 345
  ClientWidth = 169
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Icon = MAINICON
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  OnCreate = FormCreate
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 153
    Height = 153
    BevelOuter = bvRaised
    BevelInner = bvNone
    BevelWidth = 1
    BorderStyle = bsNone
    Color = clBtnFace
    TabOrder = 0
    object Bitmap: TImage
      Left = 56
      Top = 56
      Width = 41
      Height = 41
      Center = True
      Stretch = True
    end
  end
  object Button1: TButton
    Left = 8
    Top = 216
    Width = 75
    Height = 25
    Caption = 'Stretch &more'
    TabOrder = 2
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 88
    Top = 216
    Width = 73
    Height = 25
    Caption = 'Stretch &less'
    TabOrder = 3
    OnClick = Button2Click
  end
  object BitBtn1: TBitBtn
    Left = 8
    Top = 312
    Width = 153
    Height = 25
    Caption = '&Close Morvello'
    TabOrder = 7
    Kind = bkClose
  end
  object WhichBitmap: TComboBox
    Left = 8
    Top = 184
    Width = 153
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'Bubbles'
      'Carved Stone'
      'Circles')
    TabOrder = 1
    OnChange = WhichBitmapChange
  end
  object BmBubbles: TImage
    Left = 8
    Top = 352
    Width = 17
    Height = 17
    Picture = BUBBLES
    Stretch = True
    Visible = False
  end
  object BmStone: TImage
    Left = 32
    Top = 352
    Width = 17
    Height = 17
    Picture = STONE
    Stretch = True
    Visible = False
  end
  object BmCircles: TImage
    Left = 56
    Top = 352
    Width = 17
    Height = 17
    Picture = CIRCLES
    Stretch = True
    Visible = False
  end
  object Label1: TLabel
    Left = 8
    Top = 168
    Width = 114
    Height = 13
    Caption = 'Select bitmap to stretch:'
  end
  object TimerShrink: TTimer
    Enabled = False
    Interval = 10
    OnTimer = TimerShrinkTimer
  end
  object TimerExpand: TTimer
    Enabled = False
    Interval = 10
    OnTimer = TimerExpandTimer
  end
  object Button3: TButton
    Left = 8
    Top = 248
    Width = 75
    Height = 25
    Caption = 'Ma&x. stretch'
    TabOrder = 4
    OnClick = Button3Click
  end
  object Button4: TButton
    Left = 88
    Top = 248
    Width = 73
    Height = 25
    Caption = 'Mi&n. stretch'
    TabOrder = 5
    OnClick = Button4Click
  end
  object TimerMin: TTimer
    Enabled = False
    Interval = 10
    OnTimer = TimerMinTimer
  end
  object TimerMax: TTimer
    Enabled = False
    Interval = 10
    OnTimer = TimerMaxTimer
  end
  object BitBtn2: TBitBtn
    Left = 8
    Top = 280
    Width = 153
    Height = 25
    Caption = '&About Morvello'
    TabOrder = 6
    OnClick = BitBtn2Click
    Kind = bkHelp
  end
end
