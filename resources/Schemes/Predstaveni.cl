I=20
E=rainbow,hold=5000
E=fire,hold=5000
E=chase,colors=R.Y.B,size=4,hold=10000
E=sparkle,colors=W.K.Z,intensity=20,hold=5000
