I=20
E=chase,colors=R.G.B,size=5,speed=150
