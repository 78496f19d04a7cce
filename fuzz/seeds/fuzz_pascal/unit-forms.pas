unit u;
interface
type
  TA = class(System.Classes.TPersistent, IFoo)
  end;
  TList<T: class> = class(specialize TEnumerable<TPair<K,V>>)
  TFwd = class;
  TRef = class of TA;
  IX = interface(IY) ['{00000000-0000-0000-C000-000000000046}'] end;
  DX = dispinterface end;
  { c } (* d *) // e
  {$IFDEF X} S = 'It''s'#13#$0A; N = $FF + &17 + %101 + 1.5e-3;
implementation
end.
